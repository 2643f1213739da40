#pragma once

#include "dsp/common/OnePole.h"

/** A tilt around one corner: a one-pole low-pass splits the signal into its lows and the rest, and each side gets its
    own gain. The state is the caller's, one per channel. */
struct TiltSplit
{
    float coefficient = 0.0f; // 1 - exp(-2 pi corner / rate)
    float lowGain = 1.0f;
    float highGain = 1.0f;

    static TiltSplit at (double cornerHz, double sampleRate, float lowGain, float highGain) noexcept
    {
        return { OnePole::cornerIncrement (cornerHz, sampleRate), lowGain, highGain };
    }

    float process (float x, float& split) const noexcept
    {
        split += (x - split) * coefficient;
        return split * lowGain + (x - split) * highGain;
    }
};
