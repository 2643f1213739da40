/*
 * Turns each input sample into one sample of a sine that follows the input's pitch. Crossings of
 * the low-passed input only adjust `phaseIncrement`; the phase runs on by it every sample, so a
 * new period bends the sine without a jump.
 */
#include "dsp/effects/SubOctaveGenerator.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

void SubOctaveGenerator::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    shortestPeriod = (int) (sampleRate / 900.0);
    if (shortestPeriod < 13)
        shortestPeriod = 12;
    longestPeriod = std::max (shortestPeriod + 1, (int) (sampleRate / 45.0));
    reset();
}

void SubOctaveGenerator::reset() noexcept
{
    lowPassed = previousLowPassed = output = 0.0f;
    samplesSinceCrossing = 0;
    phaseIncrement = phase = 0.0;
}

float SubOctaveGenerator::process (float x, float lowPass, float smoothing) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f; // one bad sample must not silence the generator for good

    lowPassed += (x - lowPassed) * lowPass;
    ++samplesSinceCrossing;
    const float hysteresis = std::max (0.0008f * std::sqrt (std::abs (lowPassed)), 2.5e-4f);

    if (previousLowPassed < -hysteresis && lowPassed >= hysteresis)
    {
        if (samplesSinceCrossing >= shortestPeriod && samplesSinceCrossing - 1 < longestPeriod)
        {
            // A period of 441 samples at 44.1 kHz (100 Hz) gives pi / 441 per sample, a 50 Hz
            // sine. An increment already running moves 18 % of the way there per accepted
            // crossing.
            const double halfCyclePerPeriod = juce::MathConstants<double>::pi / samplesSinceCrossing;
            if (phaseIncrement > 0.0)
                phaseIncrement += 0.18 * (halfCyclePerPeriod - phaseIncrement);
            else
                phaseIncrement = halfCyclePerPeriod;
        }
        samplesSinceCrossing = 0;
    }
    previousLowPassed = lowPassed;

    if (phaseIncrement <= 0.0)
        phaseIncrement = juce::MathConstants<double>::pi / std::max (sampleRate / 120.0, 1.0); // 60 Hz

    phase += phaseIncrement;
    // One subtraction is enough, as the increment is never above pi.
    if (phase >= juce::MathConstants<double>::twoPi)
        phase -= juce::MathConstants<double>::twoPi;

    const float v = (float) std::sin (phase) * 0.42f * std::tanh (2.4f * std::abs (lowPassed));
    output += (v - output) * 0.55f * smoothing;
    return output;
}
