#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small drawing routines shared by the displays. */
namespace GraphicsHelpers
{
/** Strokes the path twice with curved joints and rounded ends: first a wide glow (glowColour at 0.12 x opacity,
    glowWidth wide), then the line (lineColour at 0.7 x opacity, lineWidth wide). A pass too faint to show is
    skipped. */
void drawGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour lineColour, float lineWidth, juce::Colour glowColour, float glowWidth, float opacity);
} // namespace GraphicsHelpers
