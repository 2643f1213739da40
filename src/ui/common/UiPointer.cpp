/*
 * Answers pointer queries through one atomic pointer, which starts at the object reading JUCE's
 * main mouse source; a guard swaps in its replacement and remembers what it displaced.
 */
#include "ui/common/UiPointer.h"

#include <atomic>

namespace
{
class DesktopPointer final : public UiPointer
{
public:
    juce::Point<float> screenPosition() const override { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); }
    bool isTouch() const override { return juce::Desktop::getInstance().getMainMouseSource().isTouch(); }
};

const DesktopPointer desktopPointer;
std::atomic<const UiPointer*> pointerInUse { &desktopPointer };
} // namespace

const UiPointer& UiPointer::current()
{
    return *pointerInUse.load (std::memory_order_acquire);
}

UiPointer::Replacement::Replacement (const UiPointer& replacement)
    : previous (pointerInUse.exchange (&replacement, std::memory_order_acq_rel))
{
}

// Puts back what this guard displaced, so nested guards must end newest first.
UiPointer::Replacement::~Replacement()
{
    pointerInUse.store (previous, std::memory_order_release);
}
