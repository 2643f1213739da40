#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where the scope puts its top bar, screen, plot and top-bar controls for a panel size. */
struct ScopeLayout
{
    juce::Rectangle<int> topBar, screen, plot;
    juce::Rectangle<int> inPill, outPill, holdPill, masterAuto;

    /** The layout of a panel of that size; nothing when either side is 0 or less. A panel too low for a screen gets
        an empty plot. */
    static std::optional<ScopeLayout> forSize (int width, int height);
};
