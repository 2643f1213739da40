/*
 * Hands out the system clock until a Replacement exists, then the clock of the newest one still
 * alive. Replacements link to their neighbours, so they may be destroyed in any order.
 */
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
UiClock::Replacement* newestReplacement = nullptr; // message thread only
} // namespace

// The acquire pairs with the release stores below.
const UiClock& UiClock::current()
{
    return *clockInUse.load (std::memory_order_acquire);
}

UiClock::Replacement::Replacement (const UiClock& replacement)
    : clock (replacement), older (newestReplacement)
{
    if (older != nullptr)
        older->newer = this;
    newestReplacement = this;
    clockInUse.store (&clock, std::memory_order_release);
}

UiClock::Replacement::~Replacement()
{
    if (older != nullptr)
        older->newer = newer;
    if (newer != nullptr)
        newer->older = older;
    else
        newestReplacement = older;
    // Destroying an older replacement stores the newest one's clock again, changing nothing for
    // callers.
    clockInUse.store (newestReplacement != nullptr ? &newestReplacement->clock : &systemClock, std::memory_order_release);
}
