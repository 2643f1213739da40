#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

/** A halo of faint copies of one line of text, laid all at once. Message thread only. */
namespace TextGlow
{
/** One copy: where it lies against the text, in whole logical pixels, and the alpha its colour is drawn with. */
struct Layer
{
    juce::Point<int> offset;
    juce::uint8 alpha = 0;
};

/** Shows what drawing the text (laid out in the area, in logical units, as drawFittedText lays one line) once per
    layer would show, each copy moved by its layer's offset in the colour at the layer's alpha, in turn. The text is
    drawn once, as coverage at the context's pixel density, and each pixel takes the one alpha the copies laid over
    each other give it, 1 - (1 - a1 c1)(1 - a2 c2)...; where a logical pixel is not a whole number of device pixels
    the copies move by the device pixels nearest to their offsets. Nothing for no glyphs, an empty area or no
    layers. */
void draw (juce::Graphics& g, const juce::GlyphArrangement& text, juce::Rectangle<int> area, juce::Colour colour, std::span<const Layer> layers);
} // namespace TextGlow
