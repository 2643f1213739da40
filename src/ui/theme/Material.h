#pragma once

#include <juce_graphics/juce_graphics.h>

/** Shading shared by the metal and recessed surfaces of the interface. */
namespace Material
{
/** A rounded rectangle filled with a vertical gradient from its top to its bottom: the metal faces. */
void fillVertically (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour top, juce::Colour bottom);

/** The shade of a recessed well: darker under its top edge, a little darker over its bottom edge, within the
    rounded rectangle. */
void paintInnerShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);
} // namespace Material
