#pragma once

#include "ui/rig/Painting.h"

#include <juce_graphics/juce_graphics.h>

// Colour probes the paint tests of the suite's panels share.
namespace SuitePaint
{
/** The colour of the image pixel under a logical point. */
inline juce::Colour at (const Painting& painting, juce::Point<float> logical)
{
    const auto pixel = painting.pixelsOf ({ logical.x, logical.y, 1.0f, 1.0f }).getPosition();
    return painting.image.getPixelAt (pixel.x, pixel.y);
}

/** A colour with ink of the given alpha painted over it. */
inline juce::Colour under (juce::Colour colour, juce::Colour ink, int alpha)
{
    return colour.overlaidWith (ink.withAlpha ((juce::uint8) alpha));
}
} // namespace SuitePaint
