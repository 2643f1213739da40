#pragma once

#include "dsp/common/BiquadSection.h"
#include "dsp/common/CookbookBiquad.h"

#include <array>

/** Takes DC and the drift below hearing out of a re-pitched voice: a fourth-order Butterworth high-pass at 25 Hz, at
    least 8 dB down at 20 Hz and 18 dB at 15 Hz. The shifters lay down grains cut around the waveform's peaks, whose
    means do not cancel at another spacing, syllable by syllable, and the pitch worker's resynthesis leaves a floor of
    low rumble: what lies below 20 Hz eats headroom, drives the limiter and thumps on speakers. A voice's lowest
    partials (40 Hz, an octave below a low male voice) pass within 0.1 dB, and a fundamental of 100 Hz or more comes
    about a millisecond late at most. One channel; allocation-free. */
class SubsonicCut
{
public:
    static constexpr double cornerHz = 25.0;

    void prepare (double sampleRate) noexcept
    {
        // The two sections' Q of a fourth-order Butterworth response.
        constexpr double qs[] = { 0.5411961001461970, 1.3065629648763766 };
        for (size_t s = 0; s < sections.size(); ++s)
            sections[s] = BiquadSection::fromCookbook (CookbookBiquad::lowCut (sampleRate, cornerHz, qs[s]));
        reset();
    }

    void reset() noexcept { states = {}; }

    void process (float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = BiquadSection::process (sections[1], states[1], BiquadSection::process (sections[0], states[0], samples[i]));
    }

private:
    std::array<BiquadSection::Coefficients, 2> sections;
    std::array<BiquadSection::State, 2> states;
};
