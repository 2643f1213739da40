#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills a rectangle with a colour as g.setColour (colour) and g.fillRect (area) do, the same pixels bit for bit, but
    blending each run of whole pixels four at a time in vector lanes (the rows of a rectangle eight at a time, the
    last few of a row in one masked step, where the processor has AVX2) where the renderer blends one pixel at a
    time: for the wide, tall, part-alpha fills of a glow that is most of their cost.

    On a premultiplied ARGB target of the software renderer, untransformed or scaled; anywhere else the rectangle is
    filled through g as before. g's fill is left as it was. */
namespace LanedColourFill
{
void fillRect (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
} // namespace LanedColourFill
