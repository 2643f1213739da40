#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's hover tooltip window: it waits a given time before it shows a tip and draws nothing of its own, so
    only the look and feel's tip is seen. It tells its wait, which the framework's window keeps to itself. */
class CatTipWindow final : public juce::TooltipWindow
{
public:
    CatTipWindow (juce::Component* parent, int millisecondsBeforeTipAppears);

    int getMillisecondsBeforeTipAppears() const noexcept { return delayMs; }

private:
    const int delayMs;
};
