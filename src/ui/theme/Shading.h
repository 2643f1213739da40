#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small strokes that the metal and glass painting is built from. */
namespace Shading
{
/** The colour at an 8-bit alpha, as the palettes write tones (black at 0x1a). */
inline juce::Colour tone (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}

/** A horizontal line from x1 to x2 at y. */
inline void horizontalLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour, float thickness = 1.0f)
{
    g.setColour (colour);
    g.drawLine (x1, y, x2, y, thickness);
}
} // namespace Shading
