/*
 * Feeds noise and speech-like bursts through the engine core in ten-millisecond blocks and reads
 * its dynamics stage, its makeup gain and its fade afterwards. Some tests call core.process() for
 * the whole chain, others core.processDynamics() to see one block of the stage by itself. The core
 * keeps its state between blocks, so a test first runs long enough for the slow makeup to settle,
 * or sets it by hand, and then looks at a single block.
 */
#include "dsp/engine/DspEngineCore.h"
#include "support/ChainWithoutOversampling.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

struct DynamicsChain : ::testing::Test
{
    DspEngineCore core;
    // A fixed seed makes each test repeatable, while successive blocks still differ because
    // noise() keeps drawing from this generator.
    juce::Random random { 16 };

    void SetUp() override { prepare (2); }

    // SetUp() has already called this for two channels; a test may call it again for another count
    // before it processes anything.
    void prepare (int channels)
    {
        prepareWithoutOversampling (core, rate, tenMsBlock, channels);
    }

    // Style, amounts, mix and order as given; ratios and times at their defaults.
    void set (int style, float peak, float level, float mix = 1.0f, bool peakFirst = true)
    {
        // A part counts as active only above an amount of 0.001, so set (style, 0, 0) switches
        // both off.
        core.setDynamicsParams (style, peak > 0.001f, level > 0.001f, peak, level, mix, 8.0f, 3.5f, 0.08f, 120.0f, 10.0f,
                                1500.0f, peakFirst);
    }

    juce::AudioBuffer<float> noise (int channels = 2) { return Signals::noise (random, channels, tenMsBlock, 0.5f); }

    void runChain (double seconds)
    {
        // The cast drops a partial block at the end.
        for (int n = 0; n < (int) (seconds * rate / tenMsBlock); ++n)
        {
            auto block = noise();
            core.process (block);
        }
    }
};
} // namespace

TEST_F (DynamicsChain, SetterKeepsTheClampedSettingsAndHandsTheRestToTheCompressor)
{
    // Most values lie outside their range to show the limits: a level ratio of 9 comes back as 5,
    // a peak attack of 0.001 ms as 0.02, and a level release of 100 ms as 500.
    core.setDynamicsParams (5, true, false, 1.5f, -0.5f, 2.0f, 9.99f, 9.0f, 0.001f, 2000.0f, 1.0f, 100.0f, false);

    EXPECT_EQ (core.dynStyle, 5);
    EXPECT_TRUE (core.dynPeakActive);
    EXPECT_FALSE (core.dynLevelActive);
    EXPECT_EQ (core.dynPeakAmount, 1.0f);
    EXPECT_EQ (core.dynLevelAmount, 0.0f);
    EXPECT_EQ (core.dynMix, 1.0f);

    const auto& d = core.dynamics;
    EXPECT_EQ (d.style, VocalDynamicsProcessor::hot);
    EXPECT_TRUE (d.peakActive);
    EXPECT_FALSE (d.levelActive);
    EXPECT_FALSE (d.peakFirst);
    EXPECT_EQ (d.peakAmount, 1.0f);
    EXPECT_EQ (d.levelAmount, 0.0f);
    EXPECT_EQ (d.peakRatio, 8.0f);
    EXPECT_EQ (d.levelRatio, 5.0f);
    // No block has run yet, so the ramps are judged by their targets and not by their current
    // values.
    EXPECT_EQ (d.ramps.mix.getTargetValue(), 1.0f);
    EXPECT_EQ (d.ramps.peakAttackMs.getTargetValue(), 0.02f);
    EXPECT_EQ (d.ramps.peakReleaseMs.getTargetValue(), 1100.0f);
    EXPECT_EQ (d.ramps.levelAttackMs.getTargetValue(), 8.0f);
    EXPECT_EQ (d.ramps.levelReleaseMs.getTargetValue(), 500.0f);
}

TEST_F (DynamicsChain, CompressesAndMakesUpTheAverageReductionWhileAutoGainIsOn)
{
    core.dynamicsOn = true;
    set (VocalDynamicsProcessor::studio, 1.0f, 1.0f, 0.5f);
    runChain (6.0);

    const float reduction = core.dynamics.averageGainReductionDb;
    EXPECT_LT (reduction, -6.0f);
    // At a mix of 0.5 the makeup aims at half the reduction, for example +4 dB for -8 dB. After 6
    // s with a time constant of 2.5 s about 9 % of the way is left, which the tolerance of 1 dB
    // allows for.
    EXPECT_NEAR (core.dynMakeup.makeupDb, -0.5f * reduction, 1.0f) << "six seconds is most of the way with 2.5 s";
    EXPECT_GT (core.dynMakeup.makeupDb, 2.0f);
    EXPECT_EQ (core.dynReadings, core.dynamics.readings);
    EXPECT_EQ (core.dynAppliedGain, juce::Decibels::decibelsToGain (core.dynMakeup.makeupDb));

    // The makeup has to go from over 2 dB to under 0.01 dB within a second, far quicker than the
    // 2.5 s it built up with.
    core.dynAutoGainOn = false;
    runChain (1.0);
    EXPECT_NEAR (core.dynMakeup.makeupDb, 0.0f, 0.01f);
}

TEST_F (DynamicsChain, FadingOutWithoutAmountsLeavesTheAudioToTheMakeupRampAndLetsTheReductionsGo)
{
    core.dynamicsOn = true;
    set (VocalDynamicsProcessor::hot, 1.0f, 1.0f);
    runChain (3.0);
    ASSERT_GT (core.dynMakeup.makeupDb, 1.0f);
    const float peakBefore = core.dynamics.peakGainReductionDb;

    set (VocalDynamicsProcessor::hot, 0.0f, 0.0f); // the chain now fades the stage out
    const auto input = noise();
    auto block = input;
    // Has to be read before the call, which moves the gain on to its value for the end of this
    // block.
    const float applied = core.dynAppliedGain;
    core.processDynamics (block);

    const float gain = core.dynAppliedGain;
    // The gain runs in a straight line from the old value to the new one. The last sample stays
    // one step short, so the next block can begin exactly at gain.
    for (int i = 0; i < tenMsBlock; ++i)
        ASSERT_NEAR (block.getSample (1, i), input.getSample (1, i) * (applied + (float) i * (gain - applied) / tenMsBlock), 1.0e-5f);
    // Reductions are negative, so a greater value means that the compressor is letting go.
    EXPECT_GT (core.dynamics.peakGainReductionDb, peakBefore);

    // Once the fade has ended the makeup and the readings are back at rest and the voice passes bit for bit.
    runChain (0.1);
    // Exact zeros are required, since a leftover of makeup or fade would keep the voice from
    // passing bit for bit.
    EXPECT_EQ (core.dynamicsFade, 0.0f);
    EXPECT_EQ (core.dynMakeup.makeupDb, 0.0f);
    EXPECT_EQ (core.dynReadings, (std::array<float, 4> { 0.0f, 0.0f, -100.0f, 0.0f }));
    const auto quiet = noise();
    block = quiet;
    core.process (block);
    for (int i = 0; i < tenMsBlock; ++i)
        ASSERT_EQ (block.getSample (0, i), quiet.getSample (0, i));
}

TEST_F (DynamicsChain, ChannelsBeyondThePreparedCountAreNotCompressedButGetTheMakeup)
{
    // The core now knows one channel while noise() still delivers two, so channel 1 lies beyond
    // the prepared count.
    prepare (1);
    core.dynamicsOn = true;
    set (VocalDynamicsProcessor::hot, 1.0f, 1.0f);
    core.dynMakeup = { 6.0f, 5.0f }; // settled
    // Has to match the 6 dB set above, a gain of about 2; otherwise the block would ramp up from
    // the old gain.
    core.dynAppliedGain = juce::Decibels::decibelsToGain (6.0f);

    const auto input = noise();
    auto block = input;
    const float applied = core.dynAppliedGain;
    core.processDynamics (block);
    const float gain = core.dynAppliedGain;

    EXPECT_LT (core.dynamics.peakGainReductionDb, -1.0f);
    // Channel 0 has to end at least 10 % below what the makeup alone would give, which shows that
    // it was compressed.
    EXPECT_LT (Measures::rms (block, 0, 0, tenMsBlock), applied * Measures::rms (input, 0, 0, tenMsBlock) * 0.9);
    for (int i = 0; i < tenMsBlock; ++i)
        ASSERT_NEAR (block.getSample (1, i), input.getSample (1, i) * (applied + (float) i * (gain - applied) / tenMsBlock), 1.0e-5f);
}

TEST_F (DynamicsChain, TheFirstPassOfATakeIsLevelledLikeTheSecondFromItsFirstPhrase)
{
    // Phrases of speech-like syllables at levels that the level stage reduces by several dB, two seconds each.
    constexpr int phraseLength = (int) (2 * rate);
    constexpr int phrases = 8;
    auto take = Signals::speechLikeBursts (2, phrases * phraseLength, rate, 122);
    take.applyGain (1.6f);

    core.dynamicsOn = true;
    set (VocalDynamicsProcessor::studio, 0.5f, 0.8f);

    // Works on a fresh copy of the take but on the same core, so the second pass begins with
    // whatever makeup and envelopes the first one left behind.
    auto netGainsOfAPass = [this, &take]
    {
        auto out = take;
        for (int start = 0; start < out.getNumSamples(); start += tenMsBlock)
        {
            // There is no shorter last block, so the length of the take has to be a multiple of
            // tenMsBlock.
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, tenMsBlock);
            core.process (block);
        }
        std::vector<double> gainsDb;
        for (int p = 0; p < phrases; ++p)
            gainsDb.push_back (Measures::decibels (Measures::rms (out, 0, p * phraseLength, phraseLength)
                                                   / Measures::rms (take, 0, p * phraseLength, phraseLength)));
        return gainsDb;
    };

    const auto first = netGainsOfAPass();
    const auto second = netGainsOfAPass();
    // The makeup must be larger than the 3 dB tolerance below, or a first pass without any makeup
    // could still go through.
    ASSERT_GT (core.dynMakeup.makeupDb, 3.0f) << "material the compressor works on";
    for (int p = 0; p < phrases; ++p)
    {
        std::printf ("[ measure  ] phrase %d: net gain %+.1f dB on the first pass, %+.1f dB on the second\n", p,
                     first[(size_t) p], second[(size_t) p]);
        EXPECT_NEAR (first[(size_t) p], second[(size_t) p], 3.0) << "phrase " << p;
    }
}
