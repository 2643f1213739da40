#pragma once

#include <juce_graphics/juce_graphics.h>

/** The header's printed look: images and text stamped through a fixed ink texture. The texture is keyed to header
    coordinates (origin is where the image's top-left pixel sits in the header), so a stamp keeps its grain wherever
    its buffer starts, and the same inputs always give the same pixels. Message thread only. */
namespace StampedInk
{
/** The texture's 32-bit hashes (unsigned wrap-around arithmetic): the row form of a cell number and a key, the cell
    form of a cell number and a row key, and the row key of a cell number and a seed with its offset. */
juce::uint32 rowHash (juce::uint32 cell, juce::uint32 key);
juce::uint32 cellHash (juce::uint32 cell, juce::uint32 rowKey);
juce::uint32 rowKey (juce::uint32 cell, juce::uint32 seedWithOffset);

/** Thins the ink: rows, a fine grain and rare specks lower the alpha by up to half, by the strength (0..1). Null and
    RGB images are left as they are, and so are pixels at alpha 0.001 or less. */
void textureInkAlpha (juce::Image& image, int seed, float strength, juce::Point<int> origin);

/** Shifts the ink's tone a little, row by row and cell by cell, by the strength (0..1); alpha is kept. Null and RGB
    images are left as they are, and so are pixels at alpha 0.001 or less. */
void textureInkColour (juce::Image& image, int seed, float strength, juce::Point<int> origin);

/** The image fitted and centred in the area at the opacity, stamped through the texture. Nothing for a null image or
    an empty area. */
void drawStampedImageWithin (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float opacity, int seed, float strength);

/** The text on one line, vertically centred and left-aligned in the area, stamped through the texture. Nothing for
    empty text or an empty area. */
void drawStampedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, juce::Colour colour, float strength, int seed);
} // namespace StampedInk
