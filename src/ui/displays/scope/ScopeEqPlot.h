#pragma once

#include <juce_graphics/juce_graphics.h>

/** The EQ view's axes over the scope's plot: frequency on a log scale from 20 Hz at the left edge to
    fmax = min(rate / 2, 20 kHz) at the right edge, level from -18 dB at the bottom edge to +18 dB at the top. */
struct ScopeEqPlot
{
    static constexpr float lowestHz = 20.0f;
    static constexpr float rangeDb = 18.0f;

    ScopeEqPlot (juce::Rectangle<int> plot, double sampleRate) noexcept;

    bool isEmpty() const noexcept { return area.isEmpty(); }

    /** Frequencies outside 20 Hz .. fmax stand at the edges. */
    float xForHz (float hz) const noexcept;
    /** Levels above +18 dB stand at the top edge, levels below -18 dB at the bottom edge. */
    float yForDb (float db) const noexcept;
    /** Columns outside the plot read its edge frequencies. A plot one pixel wide reads as if it were two. */
    float hzForX (float x) const noexcept;
    /** -18 dB at and below the bottom edge, +18 dB at and above the top edge. */
    float dbForY (float y) const noexcept;

    juce::Rectangle<float> area;
    float fmax;
};
