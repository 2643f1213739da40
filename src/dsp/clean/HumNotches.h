#pragma once

#include "dsp/common/BiquadSection.h"

#include <array>

namespace ZuvovIvez
{

/** Peaking cuts at the harmonics of the mains hum that the noise analysis found: up to eight notches at or below
    500 Hz (and below 0.45 x rate), each cut by min(level + 4, 22) dB times the amount, on the first two channels. */
struct HumNotches
{
    static constexpr int maxNotches = 8;
    static constexpr int maxChannels = 2;

    std::array<BiquadSection::Coefficients, maxNotches> notchCoeffs {};
    BiquadSection::State notchState[maxNotches][maxChannels] {};
    int notchCount = 0;
    float lastHumHz = -1.0f;      // fundamental the notches were built for
    float lastNotchAmount = 1.0f; // amount the notches were built for

    /** Rebuilds the notches, and clears every state, only when the fundamental moved by more than 0.5 Hz or the amount
        by more than 0.02. No notch is built for a fundamental of 0 or an amount of 0.01 or less, and none for a
        harmonic whose level is 0 or below. */
    void update (double sampleRate, float humHz, float amount, const std::array<float, maxNotches>& humLevelDb) noexcept;

    /** One sample of channel 0 or 1 through every notch in order. */
    float process (int channel, float x) noexcept
    {
        for (int i = 0; i < notchCount; ++i)
            x = BiquadSection::process (notchCoeffs[(size_t) i], notchState[i][channel], x);

        return x;
    }
};

} // namespace ZuvovIvez
