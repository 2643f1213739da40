#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The decorative waveform burst under the header's title (and on the Vocal Tools beat screen): a line that swells
    to its seventh point and dies away, and wobbles with the beat. */
namespace waveformart
{
struct BurstPoint
{
    float x;      // fraction of the width
    float height; // upward, as a fraction of the half height above the centre line
};

inline constexpr std::array<BurstPoint, 15> burstPoints { { { 0.0f, 0.0f }, { 0.08f, 0.0f }, { 0.12f, 0.3f }, { 0.17f, -0.38f }, { 0.22f, 0.62f }, { 0.27f, -0.7f }, { 0.32f, 1.0f }, { 0.37f, -0.88f }, { 0.43f, 0.58f }, { 0.49f, -0.42f }, { 0.56f, 0.26f }, { 0.63f, -0.16f }, { 0.71f, 0.08f }, { 0.8f, 0.0f }, { 1.0f, 0.0f } } };

/** The burst as an open polyline across the area. Its amplitude is the base amplitude, raised toward 1 by the pulse
    while the beat is active, when each point also wobbles by up to a tenth with the beat's phase. */
juce::Path buildBurst (juce::Rectangle<float> area, float baseAmplitude, bool beatActive, float pulse, float phase);
} // namespace waveformart
