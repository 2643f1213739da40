#pragma once

#include "dsp/common/OnePole.h"

/** The band of an effect's wet signal: a one-pole low-pass, then a leaky high-pass that takes away the given share of
    what a one-pole low-pass at the high-pass corner finds in it. The two filter states are the caller's, one pair per
    channel. */
struct WetBandFilter
{
    float lowPassCoefficient = 1.0f;  // 1 - exp(-2 pi corner / rate)
    float highPassCoefficient = 0.0f; // the same for the high-pass corner
    float leak = 0.0f;                // share of the lows taken away, 0 ... 1

    static WetBandFilter between (double highPassHz, double lowPassHz, double sampleRate, float leak) noexcept
    {
        return { OnePole::cornerIncrement (lowPassHz, sampleRate), OnePole::cornerIncrement (highPassHz, sampleRate), leak };
    }

    float process (float y, float& lowPass, float& highPass) const noexcept
    {
        lowPass += (y - lowPass) * lowPassCoefficient;
        highPass += (lowPass - highPass) * highPassCoefficient;
        return lowPass - leak * highPass;
    }
};
