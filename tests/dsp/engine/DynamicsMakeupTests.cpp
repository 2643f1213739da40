/*
 * Checks how the makeup gain gives back the level that the dynamics take away, and how that gain
 * is put on the audio. One part works in decibels: advance takes a state and the block's inputs
 * and returns the next state, so each test chains calls and carries the state along. The other
 * part works on samples: applyRamp moves from the gain last applied to the new one and returns it
 * as the start for the next block.
 */
#include "dsp/engine/DynamicsMakeup.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

// A makeup that has followed the voice long enough for its settled time constant.
DynamicsMakeup::State settledAt (float makeupDb)
{
    // The second value is the seconds of voice heard so far. At 5 s the time constant has reached
    // its slow value of 2.5 s.
    return { makeupDb, 5.0f };
}

// The makeup after the given time in blocks, from a start state.
float makeupAfter (DynamicsMakeup::State state, const DynamicsMakeup::Inputs& inputs, double seconds)
{
    // Rounded to whole blocks, so 2.5 s are 250 calls of ten milliseconds and a small error in the
    // division cannot drop one.
    for (int n = 0; n < (int) std::lround (seconds * rate / tenMsBlock); ++n)
        state = DynamicsMakeup::advance (state, inputs, tenMsBlock);
    return state.makeupDb;
}

// A reduction is negative, so -6 dB at a mix of 0.5 asks for 3 dB of makeup. The default input of
// -20 dB is above the -55 dB limit and counts as voice.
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
    // After one time constant 63.2 % of the way is done, here 1.9 of 3 dB. 25 s are ten time
    // constants, which leaves less than 0.001 dB to go. A reduction of 30 dB is limited to 12 dB
    // of makeup.
    const Case cases[] = {
        { -6.0f, 0.5f, 2.5, 3.0f * (1.0f - std::exp (-1.0f)) }, // about 1.9 dB
        { -6.0f, 0.5f, 25.0, 3.0f },
        { -6.0f, 1.0f, 25.0, 6.0f },
        { -30.0f, 1.0f, 60.0, 12.0f }, // 12 dB at most
        { 0.0f, 1.0f, 25.0, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (makeupAfter (settledAt (0.0f), reducing (c.averageDb, c.mix), c.seconds), c.expectedDb, 0.01f)
            << c.averageDb << " dB at mix " << c.mix << " after " << c.seconds << " s";
}

TEST (DynamicsMakeup, FromItsStartFollowsTheAverageOfTheVoiceHeardAndSettlesIntoTheSlowTimeConstant)
{
    // A reduction that moves from phrase to phrase, as a leveller's does: -8 dB, then -4 dB.
    const auto first = reducing (-8.0f, 1.0f);
    const auto second = reducing (-4.0f, 1.0f);
    const auto pause = reducing (-8.0f, 1.0f, -80.0f);

    DynamicsMakeup::State state;
    // Captures the state by reference, so makeup and voiced seconds carry over from one phase to
    // the next.
    auto run = [&state] (const DynamicsMakeup::Inputs& inputs, double seconds)
    {
        for (int n = 0; n < (int) std::lround (seconds * rate / tenMsBlock); ++n)
            state = DynamicsMakeup::advance (state, inputs, tenMsBlock);
    };

    run (first, 1.0);
    EXPECT_NEAR (state.makeupDb, 8.0f, 0.1f) << "one second of voice gives back its reduction";
    run (pause, 3.0);
    EXPECT_NEAR (state.makeupDb, 8.0f, 0.1f) << "a pause holds it and does not count as voice";
    run (second, 1.0);
    // The expected values fit a time constant of half the voiced time. Going from 1 s to 2 s of
    // voice cuts the distance to the new target to a quarter: 4 + 4 / 4 = 5 dB, where a plain
    // average would give 6.
    EXPECT_NEAR (state.makeupDb, 5.0f, 0.1f) << "the two seconds of voice, the later weighing more";

    // From 5 s of voice on, the time constant is the settled 2.5 s.
    run (second, 3.0);
    // 1 + 1 + 3 seconds of voice; the pause of 3 s adds nothing.
    EXPECT_NEAR (state.voicedSeconds, 5.0f, 1.0e-4f);
    const float before = state.makeupDb;
    run (first, 2.5);
    EXPECT_NEAR (state.makeupDb, 8.0f + (before - 8.0f) * std::exp (-1.0f), 0.01f);
}

TEST (DynamicsMakeup, HoldsWhileTheInputReadsAtOrBelowMinus55Decibels)
{
    // Both a state that has heard no voice yet and a settled one have to hold, as the faster start
    // must not get round the limit.
    for (const auto start : { DynamicsMakeup::State { 2.0f, 0.0f }, settledAt (2.0f) })
    {
        EXPECT_EQ (makeupAfter (start, reducing (-6.0f, 1.0f, -55.0f), 5.0), 2.0f);
        EXPECT_EQ (makeupAfter (start, reducing (-6.0f, 1.0f, -100.0f), 5.0), 2.0f);
        // Just above the limit the makeup moves: the settled state goes from 2 towards 6 dB and
        // reaches about 3.3 dB in one second.
        EXPECT_GT (makeupAfter (start, reducing (-6.0f, 1.0f, -54.9f), 1.0), 2.5f);
    }
}

TEST (DynamicsMakeup, SwitchedOffReturnsToUnityWithinEightyMillisecondsAndThenLeavesTheBlockExact)
{
    auto off = reducing (-6.0f, 1.0f);
    off.autoGainOn = false;
    EXPECT_NEAR (makeupAfter (settledAt (3.0f), off, 0.08), 3.0f * std::exp (-1.0f), 0.01f);

    juce::Random random (9);
    auto state = settledAt (3.0f);
    // The gain at which the previous block ended, which is where the next ramp has to begin.
    float applied = juce::Decibels::decibelsToGain (state.makeupDb);
    int blocksUntilExact = 0;
    for (; blocksUntilExact < 1000; ++blocksUntilExact)
    {
        state = DynamicsMakeup::advance (state, off, tenMsBlock);
        const auto input = Signals::noise (random, 2, tenMsBlock, 0.5f);
        auto block = input;
        const float gain = juce::Decibels::decibelsToGain (state.makeupDb);
        // Worked out before applyRamp replaces the applied gain, because both ends of the ramp
        // have to be within 0.00001 of unity for the block to stay exact.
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
    // Four samples from 1 to 2 give 1, 1.25, 1.5 and 1.75. The 2 itself belongs to the first
    // sample of the next block, so no gain value is repeated or skipped between blocks.
    EXPECT_EQ (DynamicsMakeup::applyRamp (block, 1.0f, 2.0f), 2.0f);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (block.getSample (ch, i), 1.0f + 0.25f * (float) i) << ch;

    juce::AudioBuffer<float> cleared (2, 4);
    cleared.clear();
    DynamicsMakeup::applyRamp (cleared, 1.0f, 2.0f);
    // JUCE marks a cleared buffer as such, and asking for write access would drop the mark, so a
    // silent block has to be left alone.
    EXPECT_TRUE (cleared.hasBeenCleared());

    juce::AudioBuffer<float> empty (2, 0);
    // Without samples there is no step to divide by, but the new gain is still returned so that
    // the next block starts from it.
    EXPECT_EQ (DynamicsMakeup::applyRamp (empty, 1.0f, 2.0f), 2.0f);
}
