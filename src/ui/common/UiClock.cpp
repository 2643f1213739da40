#include "ui/common/UiClock.h"

#include <atomic>

namespace
{
class SystemUiClock final : public UiClock
{
public:
    juce::uint32 millisecondCounter() const override { return juce::Time::getMillisecondCounter(); }
    double highResolutionMs() const override { return juce::Time::getMillisecondCounterHiRes(); }
};

const SystemUiClock systemClock;
std::atomic<const UiClock*> clockInUse { &systemClock };
} // namespace

const UiClock& UiClock::current()
{
    return *clockInUse.load (std::memory_order_acquire);
}

UiClock::Replacement::Replacement (const UiClock& replacement)
    : previous (clockInUse.exchange (&replacement, std::memory_order_acq_rel))
{
}

UiClock::Replacement::~Replacement()
{
    clockInUse.store (previous, std::memory_order_release);
}
