/*
 * Turns a reference power and an output power per block into a smoothed, limited gain. The
 * reference must be set before matchOutput, which uses it up by zeroing it; an enabled block
 * without a fresh one holds the gain. The output is measured before the gain is applied, so the
 * follower does not react to its own correction.
 */
#include "dsp/common/LevelMatchFollower.h"

#include "dsp/common/DecibelGain.h"
#include "dsp/common/GainRamp.h"
#include "dsp/common/Levels.h"

#include <algorithm>
#include <cmath>

void LevelMatchFollower::prepare (double rate, float newMaxBoostDb, float newMaxCutDb) noexcept
{
    // A rate of 0 or below becomes 1, as matchOutput divides by it.
    sampleRate = std::max (rate, 1.0);
    maxBoostDb = newMaxBoostDb;
    maxCutDb = newMaxCutDb;
    resetState();
}

void LevelMatchFollower::resetState() noexcept
{
    primed = false;
    smoothedReferencePower = 0.0;
    smoothedOutputPower = 0.0;
    pendingReferencePower = 0.0;
    currentGain = 1.0f;
}

void LevelMatchFollower::measureReference (const juce::AudioBuffer<float>& stageInput) noexcept
{
    pendingReferencePower = Levels::meanSquare (stageInput);
}

void LevelMatchFollower::matchOutput (juce::AudioBuffer<float>& block, bool enabled) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    const double blockSeconds = (double) std::max (numSamples, 1) / sampleRate;

    // Unless a branch below changes it, the target is the current gain, which means hold.
    float targetGain = currentGain;
    double timeConstant = releaseSeconds;

    if (! enabled)
    {
        // Once enabled again, the averages start from new powers, not from those before the pause.
        primed = false;
        smoothedReferencePower = 0.0;
        smoothedOutputPower = 0.0;
        targetGain = 1.0f;
        timeConstant = 0.05;
    }
    else if (numChannels > 0 && numSamples > 0)
    {
        const double outputPower = Levels::meanSquare (block);

        // 1.0e-8 is -80 dB in power; with either side at or below it, averages and gain stay put.
        if (pendingReferencePower > 1.0e-8 && outputPower > 1.0e-8)
        {
            if (primed)
            {
                // The weight follows the block's duration: 480 samples at 48 kHz are 0.01 s, so h
                // is about 0.978.
                const double h = std::exp (-blockSeconds / smoothingSeconds);
                smoothedReferencePower = h * smoothedReferencePower + (1.0 - h) * pendingReferencePower;
                smoothedOutputPower = h * smoothedOutputPower + (1.0 - h) * outputPower;
            }
            else
            {
                smoothedReferencePower = pendingReferencePower;
                smoothedOutputPower = outputPower;
                primed = true;
            }

            // The root turns a power ratio into a gain: 0.04 over 0.01 gives 2.
            const auto ratio = (float) std::sqrt (smoothedReferencePower / std::max (smoothedOutputPower, 1.0e-12));
            const float lowest = DecibelGain::toGain (-maxCutDb);
            const float highest = DecibelGain::toGain (maxBoostDb);

            targetGain = ratio < lowest ? lowest : std::min (highest, ratio);
            timeConstant = currentGain > targetGain ? attackSeconds : releaseSeconds;
        }
    }

    const auto step = (float) std::exp (-blockSeconds / timeConstant);
    const float newGain = step * currentGain + (1.0f - step) * targetGain;

    // Testing both ends lets the last ramp into unity still be applied.
    const bool awayFromUnity = std::abs (currentGain - 1.0f) > unityTolerance || std::abs (newGain - 1.0f) > unityTolerance;
    if (awayFromUnity)
        GainRamp::apply (block, currentGain, newGain);

    currentGain = newGain;
    pendingReferencePower = 0.0;
}
