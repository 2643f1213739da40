#pragma once

#include <juce_graphics/juce_graphics.h>

/** One line of text shortened with an ellipsis as the interface's text drawing does it: a text wider than its box
    keeps as many leading characters as fit together with a trailing "…" (just "…" when none do), whatever the
    text's length. The framework's own shortening here leaves texts of up to three characters, and any text of which
    fewer than three characters fit, cut off without an ellipsis. */
namespace TextEllipsis
{
/** The text as it fits into that width in the font (measured with CvFonts::lineWidth). */
juce::String fitted (const juce::Font& font, const juce::String& text, float width);

/** Draws the fitted text on one line in the area, in the context's font and colour. */
void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification);
} // namespace TextEllipsis
