/*
 * Checks a switch that crossfades between two signals, A and B, with equal-power gains. The calls
 * go in order: prepare sets the fade length from the rate, selectImmediately or fadeTo chooses the
 * side, and each processMix carries a running fade forward by the length of its block. The tests
 * follow the fade across blocks, through reversals and into the idle state, reading the switch's
 * own fields as well as the output.
 */
#include "dsp/common/ClickFreeSwitch.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Side A holds 0 and side B holds 1, so the output of a fade is the gain of side B.
struct SwitchFixture : ::testing::Test
{
    ClickFreeSwitch fadeSwitch;
    juce::AudioBuffer<float> a { 2, 1024 }, b { 2, 1024 }, out { 2, 1024 };

    void SetUp() override
    {
        fadeSwitch.prepare (48000.0);
        fadeSwitch.selectImmediately (false);
        a.clear();
        Signals::fill (b, 1.0f);
    }

    // Mixes numSamples and returns channel 0 of the output.
    std::vector<float> mix (int numSamples)
    {
        // The sub-blocks start at sample 0 on each call. This suits a fade over several calls
        // because the sides are constant, and numSamples must stay within the buffers' 1024.
        juce::dsp::AudioBlock<float> blockA (a), blockB (b), blockOut (out);
        auto subA = blockA.getSubBlock (0, (size_t) numSamples);
        auto subB = blockB.getSubBlock (0, (size_t) numSamples);
        auto subOut = blockOut.getSubBlock (0, (size_t) numSamples);
        fadeSwitch.processMix (subA, subB, subOut);
        return { out.getReadPointer (0), out.getReadPointer (0) + numSamples };
    }

    // A quarter sine over 720 samples: 0 at position 0, about 0.7071 at 360 and 1 at 720.
    static float gainOfB (int position) { return (float) std::sin (position / 720.0 * juce::MathConstants<double>::halfPi); }
};
} // namespace

TEST_F (SwitchFixture, FadeLengthFollowsTheRate)
{
    EXPECT_EQ (fadeSwitch.fadeLength, 720);
    fadeSwitch.prepare (44100.0);
    // The fade lasts 15 ms: 44100 x 0.015 = 661.5 rounds to 662. At 10 Hz it would be 0.15
    // samples, so the length is held at 1.
    EXPECT_EQ (fadeSwitch.fadeLength, 662);
    fadeSwitch.prepare (10.0);
    EXPECT_EQ (fadeSwitch.fadeLength, 1);
}

TEST_F (SwitchFixture, IdleOnBIsBitExactEvenInPlace)
{
    fadeSwitch.selectImmediately (true);
    juce::Random random (7);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);
    // The copy is taken before mixing because the second call writes its output over B itself.
    const juce::AudioBuffer<float> original (b);

    juce::dsp::AudioBlock<float> blockA (a), blockB (b), blockOut (out);
    fadeSwitch.processMix (blockA, blockB, blockOut);
    fadeSwitch.processMix (blockA, blockB, blockB);

    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        EXPECT_EQ (out.getSample (0, i), original.getSample (0, i));
        EXPECT_EQ (b.getSample (0, i), original.getSample (0, i));
    }
    EXPECT_FALSE (fadeSwitch.fading);
}

TEST_F (SwitchFixture, A720SampleFadeSpansTwoBlocksOf512)
{
    fadeSwitch.fadeTo (true);

    const auto first = mix (512);
    for (int i = 0; i < 512; i += 37)
        EXPECT_NEAR (first[(size_t) i], gainOfB (i), 1.0e-6f);
    EXPECT_TRUE (fadeSwitch.fading);

    const auto second = mix (512);
    // The first block used 512 of the 720 samples, so 208 remain; after them the output must be
    // exactly B.
    for (int i = 0; i < 208; i += 13)
        EXPECT_NEAR (second[(size_t) i], gainOfB (512 + i), 1.0e-6f);
    for (int i = 208; i < 512; ++i)
        ASSERT_EQ (second[(size_t) i], 1.0f);

    EXPECT_FALSE (fadeSwitch.fading);
    EXPECT_EQ (fadeSwitch.fadePosition, 0);
    EXPECT_TRUE (fadeSwitch.towardB);
}

TEST_F (SwitchFixture, EqualPowerGainsSumToOne)
{
    // With the sides' values swapped, the output is now the gain of A.
    Signals::fill (a, 1.0f);
    b.clear();
    fadeSwitch.fadeTo (true);
    const auto gainsOfA = mix (720);

    for (int i = 0; i < 720; i += 11)
        EXPECT_NEAR (gainsOfA[(size_t) i] * gainsOfA[(size_t) i] + gainOfB (i) * gainOfB (i), 1.0f, 1.0e-5f);
}

TEST_F (SwitchFixture, ReversalAtPosition300ContinuesWithoutAJump)
{
    fadeSwitch.fadeTo (true);
    auto output = mix (300);

    fadeSwitch.fadeTo (false);
    // The position is mirrored, 720 - 300 = 420. The falling gain of B at 420 equals the rising
    // one at 300, so the output carries on from the same level.
    EXPECT_EQ (fadeSwitch.fadePosition, 420);

    // Undoing 300 samples of fade takes 300 samples.
    const auto back = mix (299);
    output.insert (output.end(), back.begin(), back.end());
    EXPECT_TRUE (fadeSwitch.fading);
    output.push_back (mix (1)[0]);

    // The steepest step of the quarter sine, about 0.0022 per sample; a larger step would be a
    // jump.
    const float sineSlope = (float) (juce::MathConstants<double>::halfPi / 720.0);
    for (size_t i = 1; i < output.size(); ++i)
        ASSERT_LE (std::abs (output[i] - output[i - 1]), sineSlope + 1.0e-6f) << "at sample " << i;

    // The last faded sample is at position 719 of 720, still up to one step away from zero; the
    // next one is exactly A.
    EXPECT_NEAR (output.back(), 0.0f, sineSlope + 1.0e-6f);
    EXPECT_FALSE (fadeSwitch.fading);
    EXPECT_FALSE (fadeSwitch.towardB);
    EXPECT_EQ (mix (1)[0], 0.0f);
}

TEST_F (SwitchFixture, ReversalBeforeAnyMixCarriesTheStartingSideForOneBlock)
{
    fadeSwitch.fadeTo (true);
    fadeSwitch.fadeTo (false);
    // Mirroring position 0 gives 720, the fade's end, so the next block holds A and finishes the
    // fade.
    EXPECT_EQ (fadeSwitch.fadePosition, 720);

    const auto output = mix (64);
    for (float sample : output)
        ASSERT_NEAR (sample, 0.0f, 1.0e-7f);
    EXPECT_FALSE (fadeSwitch.fading);
}

TEST_F (SwitchFixture, MismatchedBlocksWriteOnlyTheCommonPart)
{
    juce::AudioBuffer<float> shortMono (1, 100);
    shortMono.clear();
    out.clear();
    fadeSwitch.selectImmediately (true);

    juce::dsp::AudioBlock<float> blockA (shortMono), blockB (b), blockOut (out);
    fadeSwitch.processMix (blockA, blockB, blockOut);

    // A is mono and 100 samples long, and it limits the output even though B is selected. What
    // lies beyond keeps the zeros from the clear above.
    EXPECT_EQ (out.getSample (0, 99), 1.0f);
    EXPECT_EQ (out.getSample (0, 100), 0.0f);
    EXPECT_EQ (out.getSample (1, 0), 0.0f);
}
