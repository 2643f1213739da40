/*
 * Drives the switch that fades a processing stage in and out, using a stage that mutes the block
 * so that the output directly shows how much dry signal is left. The fixture owns the fade, which
 * carries over from one block to the next, and counts how often the stage and its reset are
 * called. The tests cover the curve of the fade, the time it takes, when the dry copy is made, and
 * a dry buffer with fewer channels than the block.
 */
#include "dsp/common/StageSwitch.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;

// A stage that silences the block, so the output is the dry signal times (1 - fade).
struct MutingStageFixture : ::testing::Test
{
    juce::AudioBuffer<float> block { 2, 64 };
    // Longer than a block, so a test can see that the copy stops at the block's 64 samples.
    juce::AudioBuffer<float> dry { 2, 4 * 64 };
    float fade = 0.0f;
    const float coefficient = StageSwitch::fadeCoefficient (rate);
    int stageRuns = 0;
    int resets = 0;

    void fillBlock (float value) { Signals::fill (block, value); }

    void runBlock (bool on)
    {
        StageSwitch::run (
            block, dry, on, fade, coefficient,
            [this] (juce::AudioBuffer<float>& b)
            { ++stageRuns; b.clear(); },
            [this]
            { ++resets; });
    }

    // Samples until the switch reaches its end position, in blocks of 64 ones.
    int samplesToSettle (bool on)
    {
        int samples = 0;
        const float end = on ? 1.0f : 0.0f;
        // The exact comparison relies on the fade landing on its end value, which a bare one-pole
        // would only approach; the sample limit ends the loop if it does not.
        while (fade != end && samples < 48000)
        {
            fillBlock (1.0f);
            runBlock (on);
            samples += block.getNumSamples();
        }
        return samples;
    }
};
} // namespace

TEST_F (MutingStageFixture, SwitchingOnFollowsTheEightMillisecondOnePoleSampleBySample)
{
    fillBlock (1.0f);
    runBlock (true);

    float expectedFade = 0.0f, previous = 1.0f;
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // The fade moves before it is applied, so the first sample already reads 1 - coefficient.
        expectedFade += (1.0f - expectedFade) * coefficient;
        EXPECT_NEAR (block.getSample (0, i), 1.0f - expectedFade, 1.0e-6f);
        // The largest step of the curve is its first, from 1 to 1 - coefficient, so no two
        // neighbouring samples may differ by more.
        EXPECT_LE (previous - block.getSample (1, i), coefficient + 1.0e-6f);
        previous = block.getSample (1, i);
    }
    EXPECT_NEAR (fade, expectedFade, 1.0e-6f);
    EXPECT_EQ (coefficient, (float) (1.0 - std::exp (-1.0 / (rate * 0.008))));
}

TEST_F (MutingStageFixture, SettlesInAboutSeventyFourMillisecondsEachWay)
{
    const double onMs = samplesToSettle (true) * 1000.0 / rate;
    // After 74 ms a one-pole of 8 ms has e^-9.25, about 1e-4, of its way left. The measured time
    // is rounded up to whole blocks, hence the wide tolerance.
    EXPECT_NEAR (onMs, 74.0, 1.5);
    EXPECT_EQ (fade, 1.0f);

    const int runsWhileOn = stageRuns;
    const double offMs = samplesToSettle (false) * 1000.0 / rate;
    EXPECT_NEAR (offMs, 74.0, 1.5);
    EXPECT_EQ (fade, 0.0f);
    // The stage has to keep running during the fade out, because its output is still part of the
    // mix.
    EXPECT_GT (stageRuns, runsWhileOn);

    // Fully off: the stage no longer runs and its reset runs instead; the block passes untouched.
    const int runsBefore = stageRuns, resetsBefore = resets;
    fillBlock (0.25f);
    runBlock (false);
    EXPECT_EQ (stageRuns, runsBefore);
    EXPECT_EQ (resets, resetsBefore + 1);
    EXPECT_EQ (block.getSample (1, 63), 0.25f);
}

TEST_F (MutingStageFixture, DryCopyIsMadeOnlyWhileFading)
{
    const float sentinel = 7.0f;
    auto fillDry = [&]
    { Signals::fill (dry, sentinel); };

    fade = 1.0f;
    fillDry();
    fillBlock (0.5f);
    runBlock (true);
    EXPECT_EQ (dry.getSample (0, 0), sentinel);
    EXPECT_EQ (block.getSample (0, 0), 0.0f);

    // The dry buffer still holds the sentinel here, so the 0.5 found in its first 64 samples can
    // only come from this block.
    fade = 0.5f;
    fillBlock (0.5f);
    runBlock (true);
    EXPECT_EQ (dry.getSample (0, 0), 0.5f);
    EXPECT_EQ (dry.getSample (1, 63), 0.5f);
    EXPECT_EQ (dry.getSample (1, 64), sentinel);

    fade = 0.0f;
    fillDry();
    runBlock (false);
    EXPECT_EQ (dry.getSample (0, 0), sentinel);
}

TEST_F (MutingStageFixture, ExtraChannelsCarryTheProcessedSignalDuringAFade)
{
    // Channel 1 has no dry copy to blend with and carries the stage's silence at once, while
    // channel 0 has barely left 1.
    juce::AudioBuffer<float> monoDry (1, 256);
    fillBlock (1.0f);
    StageSwitch::run (
        block, monoDry, true, fade, coefficient,
        [] (juce::AudioBuffer<float>& b)
        { b.clear(); },
        [] {});

    EXPECT_GT (block.getSample (0, 0), 0.9f);
    EXPECT_EQ (block.getSample (1, 0), 0.0f);
}
