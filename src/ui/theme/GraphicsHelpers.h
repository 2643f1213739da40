#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small drawing routines shared by the displays. */
namespace GraphicsHelpers
{
/** The colour with its alpha set to a byte, 0 to 255, as the design gives it. */
inline juce::Colour alpha (juce::Colour colour, int byte) noexcept
{
    return colour.withAlpha ((juce::uint8) byte);
}

/** Strokes the path twice with curved joints and rounded ends: first a wide glow (glowColour at 0.12 x opacity,
    glowWidth wide), then the line (lineColour at 0.7 x opacity, lineWidth wide). A pass too faint to show is
    skipped. */
void drawGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour lineColour, float lineWidth, juce::Colour glowColour, float glowWidth, float opacity);
} // namespace GraphicsHelpers
