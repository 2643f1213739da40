/*
 * Checks a follower that makes up for the level change of a processing stage. For each block,
 * measureReference stores the power of the stage's input, the stage runs, and matchOutput compares
 * the output's power with it, moves the gain towards the target and applies it to the block. The
 * tests cover the settled gain and its limits, the speed of approach, the return to unity when
 * disabled, and the inputs on which the gain holds. Several set the follower's fields directly to
 * start from a chosen state.
 */
#include "dsp/common/LevelMatchFollower.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;

juce::AudioBuffer<float> noiseBlock (juce::Random& random, float amplitude)
{
    return Signals::noise (random, 2, blockSize, amplitude);
}

// Feeds the follower `seconds` of a stage that multiplies its input by stageGain.
void runStage (LevelMatchFollower& follower, float stageGain, double seconds)
{
    juce::Random random (11);
    for (int n = 0; n < (int) (seconds * rate / blockSize); ++n)
    {
        auto block = noiseBlock (random, 0.1f);
        // The reference has to be taken before the stage's gain is applied; measured afterwards,
        // it would equal the output and the follower would see nothing to correct.
        follower.measureReference (block);
        block.applyGain (stageGain);
        follower.matchOutput (block, true);
    }
}

LevelMatchFollower preparedFollower (float maxBoostDb, float maxCutDb)
{
    LevelMatchFollower follower;
    follower.prepare (rate, maxBoostDb, maxCutDb);
    return follower;
}
} // namespace

TEST (LevelMatchFollower, GainSettlesWithinItsLimits)
{
    struct Case
    {
        float stageDb, maxBoostDb, maxCutDb, expectedGain;
    };
    // A +6 dB stage needs about 0.5. A +30 dB stage is limited to 24 dB of cut, 10^(-24/20) =
    // 0.0631, and a -30 dB stage to 9 dB of boost, 10^(9/20) = 2.818.
    const Case cases[] = {
        { 6.0f, 9.0f, 9.0f, 0.5f },
        { 30.0f, 9.0f, 24.0f, 0.0630957f },
        { -30.0f, 9.0f, 18.0f, 2.8183829f },
    };

    for (const auto& c : cases)
    {
        auto follower = preparedFollower (c.maxBoostDb, c.maxCutDb);
        runStage (follower, juce::Decibels::decibelsToGain (c.stageDb), 20.0);
        EXPECT_NEAR (follower.currentGain / c.expectedGain, 1.0f, 0.02f) << c.stageDb << " dB stage";
        // matchOutput uses up the reference, so an old measurement cannot be matched against a
        // later block.
        EXPECT_EQ (follower.pendingReferencePower, 0.0);
    }
}

TEST (LevelMatchFollower, ApproachesAFallingTargetAtTheAttackTime)
{
    auto follower = preparedFollower (9.0f, 9.0f);
    juce::Random random (5);
    auto block = noiseBlock (random, 0.1f);
    follower.measureReference (block);
    block.applyGain (2.0f);
    follower.matchOutput (block, true); // primes with the first measurement: target 0.5 at once

    // One block of a one-pole approach with a time constant of 0.15 s: the gain keeps the share
    // step of its old value 1 and takes the rest from the target 0.5.
    const float step = (float) std::exp (-(blockSize / rate) / 0.15);
    EXPECT_NEAR (follower.currentGain, step * 1.0f + (1.0f - step) * 0.5f, 1.0e-4f);
}

TEST (LevelMatchFollower, DisabledGlidesBackToUnityAlongARamp)
{
    auto follower = preparedFollower (9.0f, 9.0f);
    // Puts the follower in the middle of a match; switching it off must clear the smoothed powers,
    // so that a later start primes afresh.
    follower.currentGain = 0.5f;
    follower.primed = true;
    follower.smoothedReferencePower = follower.smoothedOutputPower = 0.01;

    auto block = Signals::constant (2, blockSize, 1.0f);
    follower.matchOutput (block, false);

    const float step = (float) std::exp (-(blockSize / rate) / 0.05);
    const float expected = step * 0.5f + (1.0f - step);
    EXPECT_NEAR (follower.currentGain, expected, 1.0e-6f);
    EXPECT_FALSE (follower.primed);
    EXPECT_EQ (follower.smoothedOutputPower, 0.0);
    // The block is ramped from the old gain to the new one. Its first sample has exactly the old
    // gain and its last is one increment short of the new one, which the next block starts from.
    EXPECT_EQ (block.getSample (0, 0), 0.5f);
    EXPECT_NEAR (block.getSample (1, blockSize - 1), 0.5f + (expected - 0.5f) * (blockSize - 1) / blockSize, 5.0e-5f); // increments summed in single precision
    EXPECT_LT (block.getSample (0, blockSize - 1), expected);
}

TEST (LevelMatchFollower, HoldsOnNonFiniteSamplesSilenceAndAMissingReference)
{
    struct Case
    {
        const char* name;
        float amplitude;
        bool withNan;
        double reference;
    };
    const Case cases[] = {
        { "NaN in the output", 0.1f, true, 0.01 },
        { "silent output", 0.0f, false, 0.01 },
        { "no reference", 0.1f, false, 0.0 },
    };

    juce::Random random (9);
    for (const auto& c : cases)
    {
        auto follower = preparedFollower (9.0f, 9.0f);
        follower.currentGain = 0.7f;
        // Set directly, in place of measureReference, so that each case lacks just one thing a
        // match needs.
        follower.pendingReferencePower = c.reference;

        auto block = noiseBlock (random, c.amplitude);
        if (c.withNan)
            block.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        const juce::AudioBuffer<float> original (block);

        follower.matchOutput (block, true);

        // Holding means that the gain stays at 0.7 and is still applied. Channel 1 is compared
        // because the NaN is in channel 0.
        EXPECT_NEAR (follower.currentGain, 0.7f, 1.0e-6f) << c.name;
        EXPECT_FALSE (follower.primed) << c.name;
        for (int i = 0; i < blockSize; i += 51)
            EXPECT_NEAR (block.getSample (1, i), 0.7f * original.getSample (1, i), 1.0e-6f) << c.name;
    }
}

TEST (LevelMatchFollower, NearUnityLeavesTheBlockUntouched)
{
    auto follower = preparedFollower (9.0f, 9.0f);
    // So close to 1 the multiplication is skipped altogether, which is why the samples must be
    // identical and not just near.
    follower.currentGain = 1.0f + 5.0e-6f;
    juce::Random random (2);
    auto block = noiseBlock (random, 0.1f);
    const juce::AudioBuffer<float> original (block);

    follower.matchOutput (block, false);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (block.getSample (0, i), original.getSample (0, i));
}

TEST (LevelMatchFollower, OneSampleBlockUsesOneSamplePeriod)
{
    auto follower = preparedFollower (9.0f, 9.0f);
    follower.currentGain = 0.5f;
    juce::AudioBuffer<float> block (1, 1);
    block.setSample (0, 0, 0.8f);

    follower.matchOutput (block, false);

    // The glide's time constant is 0.05 s whatever the block length, so a single sample moves the
    // gain by only 1 / rate seconds' worth. The sample itself still gets the old gain, 0.8 x 0.5 =
    // 0.4.
    const float step = (float) std::exp (-(1.0 / rate) / 0.05);
    EXPECT_EQ (block.getSample (0, 0), 0.4f);
    EXPECT_NEAR (follower.currentGain, step * 0.5f + (1.0f - step), 1.0e-7f);
}

TEST (LevelMatchFollower, ReferenceMeasurementIsTheMeanSquare)
{
    juce::AudioBuffer<float> block (2, 4);
    for (int i = 0; i < 4; ++i)
    {
        block.setSample (0, i, 0.5f);
        block.setSample (1, i, -1.0f);
    }
    LevelMatchFollower follower;
    auto referenceOf = [&follower] (const juce::AudioBuffer<float>& stageInput)
    {
        follower.measureReference (stageInput);
        return follower.pendingReferencePower;
    };
    // The mean runs over samples and channels together: (0.25 + 1.0) / 2 = 0.625.
    EXPECT_DOUBLE_EQ (referenceOf (block), (0.25 + 1.0) / 2.0);

    block.setSample (1, 3, std::numeric_limits<float>::infinity());
    // An infinite sample or an empty buffer gives 0, the value on which matchOutput holds its
    // gain.
    EXPECT_EQ (referenceOf (block), 0.0);
    EXPECT_EQ (referenceOf (juce::AudioBuffer<float> (0, 0)), 0.0);
}
