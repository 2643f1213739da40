#pragma once

#include "ui/rig/Painting.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The scope at the editor's size as its tests paint it: where its plot lies, its fixed frequency scale, and what its
// header's buttons are painted over.
namespace ScopeScene
{
/** The plot at the origin, as an overlay draws over it. */
inline const juce::Rectangle<int> area { 0, 0, 528, 186 };

/** The plot where it lies in the scope. */
inline const juce::Rectangle<int> plot { 20, 44, 528, 186 };

/** The x of a frequency on the fixed 20 Hz ... 20 kHz scale across the area. */
inline float xOnFixedScale (float hz) { return 528.0f * std::log10 (hz / 20.0f) / 3.0f; }

/** The colour of the pixel at a point with its alpha set aside (the painting has no background to mix with). */
inline juce::Colour hueAt (const Painting& painting, juce::Point<float> p)
{
    return painting.image.getPixelAt ((int) p.x, (int) p.y).withAlpha ((juce::uint8) 255);
}

/** The grey behind the header's buttons. */
inline const juce::Colour backdrop { 0xff404448 };
} // namespace ScopeScene
