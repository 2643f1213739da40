#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the de-esser's band stands over the scope: on a fixed 20 Hz..20 kHz log scale across the full width,
    whatever the sample rate. */
struct ScopeDeEsserBand
{
    ScopeDeEsserBand (juce::Rectangle<int> area, float freqHz, float width) noexcept;

    /** x of a frequency; the left edge below 20 Hz, the right edge from 20 kHz up. */
    static float xFor (juce::Rectangle<float> area, float hz) noexcept;

    float xLo, xCentre, xHi;
};

/** The band's frequency as its label shows it: "6.5 kHz" from 1 kHz up, else whole hertz ("850 Hz"). */
juce::String deEsserFrequencyLabel (float hz);
