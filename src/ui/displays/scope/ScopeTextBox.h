#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the scope sizes a text's box (its tags and caption chips) and keeps it on the plot. */
namespace ScopeTextBox
{
/** The box's width is the text's plus the padding, rounded up, and at least the minimum (a wider one is held to the
    plot's width less 12); its corner stays 6 px inside the plot's left and top edges, left of the plot's right edge
    less the width and 6, and above the plot's bottom less bottomLimit; where the plot is too small for both, the left
    and top limits win. */
struct Rule
{
    float pad, minWidth, height, bottomLimit;
};

/** The box of a text that measures textWidth, anchored at its top-left corner, or at its top-right corner when
    rightAnchored. */
juce::Rectangle<float> place (float textWidth, juce::Point<float> anchor, bool rightAnchored, const Rule&, juce::Rectangle<int> plot) noexcept;
} // namespace ScopeTextBox
