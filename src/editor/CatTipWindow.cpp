#include "editor/CatTipWindow.h"

CatTipWindow::CatTipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears), delayMs (millisecondsBeforeTipAppears)
{
    setOpaque (false);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (outlineColourId, juce::Colours::transparentBlack);
}
