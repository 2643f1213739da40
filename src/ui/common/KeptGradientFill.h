#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills a rectangle with a linear gradient as g.setGradientFill (gradient) and g.fillRect (area) do, the same pixels
    bit for bit, but from colour tables kept between fills: the software renderer works out a table of the gradient's
    colours (up to 256 entries per pair of colours) at every gradient fill, which for a narrow, tall fill costs as much
    as laying its pixels. A table is kept for the gradient's colours and their positions and the number of entries its
    length on screen asks for; the last few such tables are kept. g's fill is left as it was.

    On a context that is not the software renderer, under a turned transform or for a radial gradient, the rectangle
    is filled through g as before. Message thread only (the tables are shared by every caller). */
namespace KeptGradientFill
{
void fillRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::ColourGradient& gradient);
void fillRect (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient);
} // namespace KeptGradientFill
