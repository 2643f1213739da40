#include "dsp/engine/DynamicsMakeup.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

// The makeup after the given time in blocks, from a start value.
float makeupAfter (float startDb, const DynamicsMakeup::Inputs& inputs, double seconds)
{
    float makeupDb = startDb;
    for (int n = 0; n < (int) std::lround (seconds * rate / tenMsBlock); ++n)
        makeupDb = DynamicsMakeup::advance (makeupDb, inputs, tenMsBlock);
    return makeupDb;
}

DynamicsMakeup::Inputs reducing (float averageDb, float mix, float inputDb = -20.0f)
{
    DynamicsMakeup::Inputs inputs;
    inputs.averageReductionDb = averageDb;
    inputs.mix = mix;
    inputs.inputDb = inputDb;
    inputs.sampleRate = rate;
    return inputs;
}
} // namespace

TEST (DynamicsMakeup, GivesBackTheReductionScaledByTheMixWithTwoAndAHalfSeconds)
{
    struct Case
    {
        float averageDb, mix;
        double seconds;
        float expectedDb;
    };
    const Case cases[] = {
        { -6.0f, 0.5f, 2.5, 3.0f * (1.0f - std::exp (-1.0f)) }, // about 1.9 dB
        { -6.0f, 0.5f, 25.0, 3.0f },
        { -6.0f, 1.0f, 25.0, 6.0f },
        { -30.0f, 1.0f, 60.0, 12.0f }, // 12 dB at most
        { 0.0f, 1.0f, 25.0, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (makeupAfter (0.0f, reducing (c.averageDb, c.mix), c.seconds), c.expectedDb, 0.01f)
            << c.averageDb << " dB at mix " << c.mix << " after " << c.seconds << " s";
}

TEST (DynamicsMakeup, HoldsWhileTheInputReadsAtOrBelowMinus55Decibels)
{
    EXPECT_EQ (makeupAfter (2.0f, reducing (-6.0f, 1.0f, -55.0f), 5.0), 2.0f);
    EXPECT_EQ (makeupAfter (2.0f, reducing (-6.0f, 1.0f, -100.0f), 5.0), 2.0f);
    EXPECT_GT (makeupAfter (2.0f, reducing (-6.0f, 1.0f, -54.9f), 1.0), 2.5f);
}

TEST (DynamicsMakeup, SwitchedOffReturnsToUnityWithinEightyMillisecondsAndThenLeavesTheBlockExact)
{
    auto off = reducing (-6.0f, 1.0f);
    off.autoGainOn = false;
    EXPECT_NEAR (makeupAfter (3.0f, off, 0.08), 3.0f * std::exp (-1.0f), 0.01f);

    juce::Random random (9);
    float makeupDb = 3.0f;
    float applied = juce::Decibels::decibelsToGain (makeupDb);
    int blocksUntilExact = 0;
    for (; blocksUntilExact < 1000; ++blocksUntilExact)
    {
        makeupDb = DynamicsMakeup::advance (makeupDb, off, tenMsBlock);
        const auto input = Signals::noise (random, 2, tenMsBlock, 0.5f);
        auto block = input;
        const float gain = juce::Decibels::decibelsToGain (makeupDb);
        const bool nearUnity = std::abs (applied - 1.0f) <= 1.0e-5f && std::abs (gain - 1.0f) <= 1.0e-5f;
        applied = DynamicsMakeup::applyRamp (block, applied, gain);
        if (nearUnity)
        {
            for (int i = 0; i < tenMsBlock; ++i)
                ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
            break;
        }
    }
    EXPECT_LT (blocksUntilExact, 150) << "about 1.4 s";
}

TEST (DynamicsMakeup, RampsEveryChannelFromTheAppliedGainWithoutSteps)
{
    auto block = Signals::constant (3, 4, 1.0f);
    EXPECT_EQ (DynamicsMakeup::applyRamp (block, 1.0f, 2.0f), 2.0f);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (block.getSample (ch, i), 1.0f + 0.25f * (float) i) << ch;

    juce::AudioBuffer<float> cleared (2, 4);
    cleared.clear();
    DynamicsMakeup::applyRamp (cleared, 1.0f, 2.0f);
    EXPECT_TRUE (cleared.hasBeenCleared());

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (DynamicsMakeup::applyRamp (empty, 1.0f, 2.0f), 2.0f);
}
