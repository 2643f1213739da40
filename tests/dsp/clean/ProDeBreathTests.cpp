#include "dsp/clean/ProDeBreath.h"

#include "dsp/clean/DebreathFixture.h"
#include "support/BreathTake.h"
#include "support/ChunkInvariance.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace DebreathFixture;
using ZuvovIvez::ProDeBreath;

namespace
{
const float fullCut = std::pow (10.0f, -36.0f / 20.0f); // 0.0158: the map gain at full amount and depth

/** The buffer shifted later by delay samples, zeros before. */
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& input, int delay)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();
    for (int c = 0; c < input.getNumChannels(); ++c)
        if (delay < input.getNumSamples())
            output.copyFrom (c, delay, input, c, 0, input.getNumSamples() - delay);
    return output;
}

/** The take on two channels, the second at half the level. */
juce::AudioBuffer<float> stereoOf (const BreathTakes::Take& take)
{
    auto buffer = bufferOf (take.samples);
    buffer.setSize (2, buffer.getNumSamples(), true);
    buffer.copyFrom (1, 0, buffer.getReadPointer (0), buffer.getNumSamples(), 0.5f);
    return buffer;
}

std::vector<ZuvovIvez::BreathRegion> regionsOf (const BreathTakes::Take& take)
{
    std::vector<ZuvovIvez::BreathRegion> regions;
    for (const auto& interval : take.breaths)
        regions.push_back (breath (interval.start, interval.end));
    return regions;
}

/** The lowest main gain applied to the samples of an interval of the input. */
float lowestGainOver (const Gains& gains, const BreathTakes::Interval& interval, int delay)
{
    float lowest = 1.0f;
    for (auto i = interval.start; i < interval.end; ++i)
        lowest = std::min (lowest, gains.main[(size_t) (i + delay)]);
    return lowest;
}
} // namespace

TEST (DeBreath, DelaysByItsLookaheadAndWhatItRemovesMakesUpTheDifference)
{
    struct Case
    {
        const char* what;
        double rate;
        int lookahead;
        bool followsMap;
    };
    const Case cases[] = {
        { "detector at 44.1 kHz", 44100.0, 6615, false },
        { "detector at 48 kHz", 48000.0, 7200, false },
        { "map at 48 kHz", 48000.0, 7200, true },
    };

    for (const auto& c : cases)
    {
        const auto take = BreathTakes::makeTake (c.rate, 12.0, 3);
        ZuvovIvez::BreathAnalyzer analyzer;
        publishBreathMap (analyzer, c.followsMap ? regionsOf (take) : std::vector<ZuvovIvez::BreathRegion> {});
        const auto input = stereoOf (take);

        for (const int chunkSize : { 17, 512 })
        {
            auto debreath = makeDebreath (512, 2, 1.0f, 0.5f, &analyzer, c.rate);
            EXPECT_EQ (debreath->lookahead, c.lookahead) << c.what;

            auto output = input;
            juce::AudioBuffer<float> removed (2, input.getNumSamples());
            run (*debreath, output, chunkSize, 0, &removed);

            EXPECT_GT (Measures::peak (removed, 0, 0, removed.getNumSamples()), 0.01f) << c.what << ": it lowered something";
            output.addFrom (0, 0, removed, 0, 0, output.getNumSamples());
            output.addFrom (1, 0, removed, 1, 0, output.getNumSamples());
            EXPECT_LE (Measures::largestDifference (output, delayed (input, c.lookahead)), 1.0e-6f) << c.what << ", chunks of " << chunkSize;
        }

        // At no amount the output is the delayed input itself.
        auto debreath = makeDebreath (512, 2, 0.0f, 0.5f, &analyzer, c.rate);
        auto output = input;
        run (*debreath, output, 512);
        EXPECT_LE (Measures::largestDifference (output, delayed (input, c.lookahead)), 1.0e-6f) << c.what;
    }
}

TEST (DeBreath, HowTheBlockIsCutIntoChunksChangesNothing)
{
    const auto take = BreathTakes::makeTake (rate, 8.0, 2);
    const auto input = stereoOf (take);

    for (const bool followsMap : { false, true })
    {
        ZuvovIvez::BreathAnalyzer analyzer;
        publishBreathMap (analyzer, followsMap ? regionsOf (take) : std::vector<ZuvovIvez::BreathRegion> {});

        // The map follows the position it was given, which moves on by each chunk's length.
        ChunkInvariance::expectInvariant (
            input, [&] (int maxBlock)
            {
                auto debreath = makeDebreath (maxBlock, 2, 0.8f, 0.6f, &analyzer);
                debreath->timelinePos = 0;
                return debreath; },
            [] (auto& debreath, juce::AudioBuffer<float>& chunk)
            { debreath->process (chunk); });
    }
}

TEST (DeBreathMap, TheGainSettlesAtTheCutOfAmountTimesDepth)
{
    struct Case
    {
        float amount;
        float depth;
        float expectedGain;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, fullCut }, // 36 dB: 0.0158, the deepest the map cuts
        { 0.5f, 1.0f, std::pow (10.0f, -18.0f / 20.0f) },
        { 1.0f, 0.5f, std::pow (10.0f, -18.0f / 20.0f) },
        { 1.0f, 0.01f, 1.0f },  // a depth of 0.01 or less is no breath
        { 0.001f, 1.0f, 1.0f }, // nor is an amount of 0.001 or less
    };

    for (const auto& c : cases)
    {
        ZuvovIvez::BreathAnalyzer analyzer;
        publishBreathMap (analyzer, { breath (0, 1000000, c.depth) });
        auto debreath = makeDebreath (512, 2, c.amount, 0.5f, &analyzer);
        auto input = Signals::noise (3, 2, 96 * 512, 0.1f);

        run (*debreath, input, 512, debreath->lookahead); // output positions from 0

        EXPECT_NEAR (debreath->gainMain, c.expectedGain, 1.0e-5f * c.expectedGain) << c.amount << " x " << c.depth;
        EXPECT_NEAR (debreath->gainDb, 20.0f * std::log10 (c.expectedGain), 1.0e-3f);
        EXPECT_FLOAT_EQ (debreath->peakDepth, c.depth);
        EXPECT_TRUE (debreath->mapActive);
        EXPECT_EQ (debreath->statsPosition, debreath->lookahead + 95 * 512);
    }
}

TEST (DeBreathMap, AFadeEndingAtTheOutputKeepsItsDepthThenTheGainHoldsAndReleases)
{
    // A breath over [20000, 40000) with the shortest fades: in over 96 samples, out over the last 128.
    constexpr int64_t start = 20000, end = 40000;
    ZuvovIvez::BreathAnalyzer analyzer;
    publishBreathMap (analyzer, { breath (start, end) });
    auto debreath = makeDebreath (512, 1, 1.0f, 0.5f, &analyzer);
    const int lookahead = debreath->lookahead;

    auto input = Signals::constant (1, lookahead + 45000, 0.1f);
    const auto gains = runRecordingGains (*debreath, input); // positions from 0: output position q at sample q + lookahead
    const auto gainAt = [&] (int64_t q)
    { return gains.main[(size_t) (q + lookahead)]; };

    // The attack: 1 ms toward the cut from where the depth is full.
    const auto attack = (gainAt (start + 96 + 48) - fullCut) / (gainAt (start + 96) - fullCut);
    EXPECT_NEAR (attack, std::exp (-1.0f), 1.0e-3f);
    EXPECT_NEAR (gainAt (end - 1000), fullCut, 1.0e-6f);

    // At the output position `end` the region itself reads 0, but 256 samples earlier it is still at full depth, so
    // the gain stays down until the earlier lookup leaves the fade at end + 128; then it holds for 512 samples.
    const auto map = analyzer.pinMap();
    EXPECT_EQ (ZuvovIvez::breathDepthAt (*map.get(), end), 0.0f);

    for (auto q = end - 1000; q <= end + 128 + 512; ++q)
        ASSERT_EQ (gainAt (q), gainAt (end - 1000)) << "at " << q - end << " after the end";

    // Then it releases with 15 ms toward 1.
    const auto releaseStart = end + 128 + 513;
    EXPECT_GT (gainAt (releaseStart), gainAt (releaseStart - 1));
    const auto released = gainAt (releaseStart + 719);
    EXPECT_NEAR (released, 1.0f - (1.0f - fullCut) * std::exp (-1.0f), 2.0e-3f);
}

TEST (DeBreathMap, WithoutATimelinePositionTheDelayRunsOnAndTheGainLetsGo)
{
    ZuvovIvez::BreathAnalyzer analyzer;
    publishBreathMap (analyzer, { breath (0, 10000000) });
    const auto input = Signals::sine (2, 3 * 48000, 300.0, rate, 0.1f);

    // Deep in a breath for a second, then two seconds without a position.
    auto debreath = makeDebreath (512, 2, 1.0f, 0.5f, &analyzer);
    const int lookahead = debreath->lookahead;
    auto output = input;
    juce::AudioBuffer<float> withPosition (output.getArrayOfWritePointers(), 2, 0, 48000);
    juce::AudioBuffer<float> without (output.getArrayOfWritePointers(), 2, 48000, 2 * 48000);

    run (*debreath, withPosition, 480, 0);
    EXPECT_NEAR (debreath->gainMain, fullCut, 1.0e-6f);
    run (*debreath, without, 480, -1);

    EXPECT_TRUE (debreath->mapActive);
    EXPECT_EQ (debreath->statsPosition, -1);
    EXPECT_FLOAT_EQ (debreath->peakDepth, 1.0f) << "never lowered";
    EXPECT_NEAR (debreath->gainMain, 1.0f, 1.0e-4f);
    EXPECT_GT (debreath->gainDb, -0.001f);

    // Every output sample is the input from the lookahead before: held down for 512 samples past the last position,
    // then let go, and never a jump to the undelayed input.
    const auto expected = delayed (input, lookahead);
    for (int i : { 48000 + 100, 48000 + 500 })
        EXPECT_NEAR (output.getSample (0, i), fullCut * expected.getSample (0, i), 1.0e-6f) << i;
    for (int i = 2 * 48000; i < 3 * 48000; ++i)
        ASSERT_NEAR (output.getSample (1, i), expected.getSample (1, i), 1.0e-5f) << i;
}

TEST (DeBreathMap, WithoutAnyPositionTheOutputIsTheDelayedInput)
{
    ZuvovIvez::BreathAnalyzer analyzer;
    publishBreathMap (analyzer, { breath (0, 10000000) });
    auto debreath = makeDebreath (512, 2, 1.0f, 0.5f, &analyzer);
    const auto input = Signals::noise (4, 2, 20000, 0.3f);
    auto output = input;

    run (*debreath, output, 256, -1);

    EXPECT_EQ (Measures::largestDifference (output, delayed (input, debreath->lookahead)), 0.0f);
    EXPECT_TRUE (debreath->mapActive);
    EXPECT_EQ (debreath->peakDepth, 0.0f);
}

TEST (DeBreathDetector, AtAnAmountOf0Point001OrLessNothingIsLowered)
{
    const auto take = BreathTakes::makeTake (rate, 12.0, 5);

    for (const float amount : { 0.0f, 0.001f, 0.05f })
    {
        auto debreath = makeDebreath (512, 1, amount);
        auto output = bufferOf (take.samples);
        const auto gains = runRecordingGains (*debreath, output);
        const auto lowest = *std::min_element (gains.main.begin(), gains.main.end());

        if (amount <= 0.001f)
        {
            EXPECT_EQ (lowest, 1.0f) << amount;
            EXPECT_EQ (*std::min_element (gains.high.begin(), gains.high.end()), 1.0f) << amount;
            EXPECT_LE (Measures::largestDifference (output, delayed (bufferOf (take.samples), debreath->lookahead)), 1.0e-6f);
        }
        else
        {
            EXPECT_LT (lowest, 0.9f) << "the same take at a small amount is lowered (by up to 1.5 dB)";
        }
        EXPECT_FALSE (debreath->mapActive);
    }
}

TEST (DeBreathDetector, SilenceKeepsTheLevelAtItsFloorAndStartsNoBreath)
{
    for (const float sensitivity : { 0.0f, 1.0f })
    {
        auto debreath = makeDebreath (512, 2, 1.0f, sensitivity);
        auto silence = Signals::constant (2, 10 * 48000, 0.0f);
        int breaths = 0;

        run (*debreath, silence, 512, 0, nullptr, [&] (int, int)
             { breaths += debreath->inBreath; });

        EXPECT_EQ (debreath->level, 1.0e-8f);
        EXPECT_EQ (debreath->score, 0.0f) << "the raw score stays 0";
        EXPECT_EQ (breaths, 0);
        EXPECT_EQ (debreath->gainMain, 1.0f);
        EXPECT_EQ (debreath->gainHigh, 1.0f);
        for (const auto envelope : debreath->bandEnv)
            EXPECT_EQ (envelope, 1.0e-10f);
    }
}

TEST (DeBreathDetector, ABreathShorterThanTheShortestLengthIsLeftAloneUnlessTheLastReleaseIsArmed)
{
    // Breaths of 60 to 75 ms are shorter than the shortest breath at sensitivity 0.5 (97 ms): none is lowered. The
    // same short breaths 30 ms after a long one arrive while its release is still armed and are lowered with it.
    BreathTakes::Shape shortBreaths;
    shortBreaths.breathSeconds[0] = 0.06;
    shortBreaths.breathSeconds[1] = 0.075;
    const auto alone = BreathTakes::makeTake (rate, 20.0, 6, shortBreaths);

    auto debreath = makeDebreath (512, 1, 1.0f, 0.5f);
    auto output = bufferOf (alone.samples);
    auto gains = runRecordingGains (*debreath, output);

    for (const auto& interval : alone.breaths)
        EXPECT_EQ (lowestGainOver (gains, interval, debreath->lookahead), 1.0f) << interval.start;

    auto take = BreathTakes::makeTake (rate, 20.0, 6);
    juce::Random random (11);
    auto shortOne = BreathTakes::detail::breathNoise (random, (int) (0.065 * rate), rate);
    for (size_t i = 0; i < shortOne.size(); ++i)
        shortOne[i] *= BreathTakes::detail::swell ((int) i, (int) shortOne.size());
    const auto scale = (float) (take.breathRms / Measures::rms (shortOne));

    std::vector<BreathTakes::Interval> following;
    for (const auto& interval : take.breaths)
    {
        const auto at = interval.end + (int64_t) (0.03 * rate);
        for (size_t i = 0; i < shortOne.size(); ++i)
            take.samples[(size_t) at + i] += scale * shortOne[i];
        following.push_back ({ at, at + (int64_t) shortOne.size() });
    }

    debreath = makeDebreath (512, 1, 1.0f, 0.5f);
    output = bufferOf (take.samples);
    gains = runRecordingGains (*debreath, output);

    for (const auto& interval : following)
        EXPECT_LT (lowestGainOver (gains, interval, debreath->lookahead), 0.1f) << interval.start;
}

TEST (DeBreath, SwitchingModesKeepsTheGainsAndTheDelayLine)
{
    const auto take = BreathTakes::makeTake (rate, 10.0, 8);
    ZuvovIvez::BreathAnalyzer map, emptyMap;
    publishBreathMap (map, regionsOf (take));
    publishBreathMap (emptyMap, {});
    const auto input = stereoOf (take);

    // At no amount, changing the mode every few chunks is a pure delay: both modes run the one line.
    {
        auto debreath = makeDebreath (512, 2, 0.0f, 0.5f);
        auto output = input;
        int chunk = 0;
        run (*debreath, output, 300, 0, nullptr, [&] (int, int)
             { debreath->analyzer = (++chunk / 3) % 2 == 0 ? &map : &emptyMap; });
        EXPECT_LE (Measures::largestDifference (output, delayed (input, debreath->lookahead)), 1.0e-6f);
    }

    // Mid-breath, the detector's gains carry over into the map, and the map's back into the detector.
    const auto& firstBreath = take.breaths.front();
    for (const bool toMap : { true, false })
    {
        auto debreath = makeDebreath (1, 2, 1.0f, 0.5f, toMap ? &emptyMap : &map);
        auto output = input;
        const auto switchAt = firstBreath.start + firstBreath.length() / 2 + debreath->lookahead;
        float mainBefore = 0.0f, highBefore = 0.0f;
        float largestStep = 0.0f;

        run (*debreath, output, 1, 0, nullptr, [&] (int first, int)
             {
                 if (first == switchAt - 1)
                 {
                     mainBefore = debreath->gainMain;
                     highBefore = debreath->gainHigh;
                     debreath->analyzer = toMap ? &map : &emptyMap;
                 }
                 if (first == switchAt)
                     largestStep = std::max (std::abs (debreath->gainMain - mainBefore), std::abs (debreath->gainHigh - highBefore)); });

        EXPECT_LT (mainBefore, 0.2f) << "the breath was being lowered";
        EXPECT_LT (largestStep, 0.01f) << (toMap ? "into the map" : "into the detector");
    }
}

TEST (DeBreathMap, ACutAboveTwoKilohertzLeftByTheDetectorLetsGoSmoothly)
{
    // The detector left the part above 2 kHz 16 dB further down; the map, which cuts the whole band, lets that go
    // over tens of milliseconds instead of at once.
    ZuvovIvez::BreathAnalyzer analyzer;
    publishBreathMap (analyzer, { breath (1000000, 1000100) });
    auto debreath = makeDebreath (512, 1, 1.0f, 0.5f, &analyzer);
    const auto lookahead = debreath->lookahead;
    auto tone = Signals::sine (1, lookahead + 48000, 6000.0, rate, 0.5f);
    juce::AudioBuffer<float> filling (tone.getArrayOfWritePointers(), 1, 0, lookahead);
    juce::AudioBuffer<float> measured (tone.getArrayOfWritePointers(), 1, lookahead, 48000);

    run (*debreath, filling, 64);
    debreath->gainHigh = 0.15f;
    run (*debreath, measured, 64);

    const auto levelAt = [&] (int afterMs)
    { return Measures::rms (tone, 0, lookahead + afterMs * 48, 48) * std::sqrt (2.0) / 0.5; };
    EXPECT_LT (levelAt (1), 0.25);
    EXPECT_GT (levelAt (80), 0.6);
    EXPECT_GT (levelAt (600), 0.99);
    EXPECT_EQ (debreath->gainHigh, 1.0f);
}
