#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

struct ScopeEqPlot;

/** The EQ colour page's live picture over the scope: what the warmth, honey, bite and silk readings add up to,
    drawn as a pulsing glowing curve with a marker per working colour and a few sparks. */
struct ScopeEqColour
{
    /** The readings clamped to 0..(5, 4.4, 4.8, 5.8) for warmth, honey, bite and silk. */
    explicit ScopeEqColour (const std::array<float, 4>& readings) noexcept;

    /** The colour response in dB at a frequency: each term counts once its reading reaches 0.1. */
    float responseDb (float hz) const noexcept;
    /** The strongest clamped reading. */
    float strongest() const noexcept;

    /** Draws the picture at that pulse phase over the plot (in the EQ's dB scale). */
    void draw (juce::Graphics&, const ScopeEqPlot&, float pulsePhase) const;

    std::array<float, 4> amounts {};
};
