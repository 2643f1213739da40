#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's hover tooltip window: it waits a given time before it shows a tip and draws nothing of its own, so
    only the look and feel's tip is seen. It tells its wait, which the framework's window keeps to itself.

    The framework's window hears the clicks and wheel turns that dismiss a tip from the whole desktop, which then asks
    the display where the pointer is ten times a second for as long as the window lives, however still the pointer
    lies. The tips shown here are the parent's components' own, so this window hears those from the parent and its
    children instead: the same dismissals, without the polling. */
class CatTipWindow final : public juce::TooltipWindow
{
public:
    CatTipWindow (juce::Component* parent, int millisecondsBeforeTipAppears);
    ~CatTipWindow() override;

    int getMillisecondsBeforeTipAppears() const noexcept { return delayMs; }

private:
    const int delayMs;
    juce::Component::SafePointer<juce::Component> dismissalSource;
};
