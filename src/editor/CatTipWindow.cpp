/*
 * Swaps the tooltip window's desktop-wide mouse listening for listening to its parent alone.
 */
#include "editor/CatTipWindow.h"

CatTipWindow::CatTipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears), delayMs (millisecondsBeforeTipAppears), dismissalSource (parent)
{
    setOpaque (false);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (outlineColourId, juce::Colours::transparentBlack);

    if (parent != nullptr)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        // True includes nested children, whose clicks must dismiss a tip too.
        parent->addMouseListener (this, true);
    }
}

CatTipWindow::~CatTipWindow()
{
    // The safe pointer is null when the parent was deleted first.
    if (dismissalSource != nullptr)
        dismissalSource->removeMouseListener (this);
}
