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

/** The colour at a fractional alpha, clamped to 0..1 (alpha byte = 255 x alpha to the nearest integer). */
inline juce::Colour faded (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

/** The colour darkened by k: its red, green and blue each divided by 1 + k (truncated); its alpha kept. */
inline juce::Colour darkened (juce::Colour colour, float k)
{
    const auto channel = [k] (juce::uint8 value)
    { return (juce::uint8) ((float) value / (1.0f + k)); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()), colour.getAlpha());
}

/** A horizontal line from x1 to x2 at y. */
inline void horizontalLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour, float thickness = 1.0f)
{
    g.setColour (colour);
    g.drawLine (x1, y, x2, y, thickness);
}
} // namespace Shading
