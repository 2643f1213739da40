/*
 * Checks how the figures heard in a voice become settings for a peak stage, a level stage, the
 * input push and the parallel mix. Each test takes a moderate voice or its own figures, changes
 * what it studies and calls decide together with the current settings. Those matter because a
 * current value close to the new decision is kept, so most tests pass settings too far away to be
 * held. The later tests cover that holding, the ranges over a grid of voices, and the weight of a
 * single frame.
 */
#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/DynamicsAutoDecision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace DynamicsAutoDecision;

// A moderate voice: -24 dB mean level, peaks 12 dB above it, most of the counted time voiced.
// Fields: mean level, level deviation, mean peak, mean crest, largest peak, largest crest, voiced ratio.
HeardVoice moderateVoice()
{
    // Serves as the baseline: a test overrides the figures it studies and leaves the others here,
    // so changing a number can shift several expectations.
    return { -24.0f, 4.0f, -12.0f, 12.0f, -7.0f, 16.0f, 0.8f };
}

// Settings far from anything a decision keeps, so no value is held.
Current farFromEveryDecision()
{
    // If one of these came within the hysteresis of a decision, decide would return it unchanged
    // and the test would no longer see the computed value.
    return { 0.9f, 0.9f, 0.6f, 900.0f, 70.0f, 5000.0f, 0.2f };
}
} // namespace

TEST (DynamicsAutoDecision, ADynamicPeakyVoiceGetsAFastHardPeakStageFirst)
{
    for (const float ratio : { 0.5f, 0.75f, 1.0f })
    {
        auto heard = moderateVoice();
        heard.meanCrestDb = 18.0f;
        heard.voicedRatio = ratio;
        const auto result = decide (heard, farFromEveryDecision());
        SCOPED_TRACE (ratio);
        EXPECT_FLOAT_EQ (result.peakRatio, 12.0f);
        EXPECT_FLOAT_EQ (result.peakAttackMs, 0.05f);
        // The less of the time is voiced, the longer the release. A ratio of 0.5 gives 130 + 24 =
        // 154, rounded to 155; 0.75 gives 142, rounded to 140; 1.0 gives 130.
        EXPECT_FLOAT_EQ (result.peakReleaseMs, 5.0f * std::round ((88.0f + 42.0f + 48.0f * (1.0f - ratio)) / 5.0f));
        EXPECT_TRUE (result.peakFirst);
    }
}

TEST (DynamicsAutoDecision, ThePeakStageFollowsCrestAndPeaks)
{
    struct Case
    {
        const char* name;
        float meanCrestDb, maxCrestDb, maxPeakDb;
        float ratio, attackMs;
        bool peakFirst;
    };
    // The limits are not shared between results: a mean crest of 10.5 dB already puts Peak first
    // but keeps 4:1, and 8:1 has come in by 11 dB. For 12:1 the largest crest is enough, although
    // the mean of 12 dB by itself is below what the test above uses.
    for (const auto& c : {
             Case { "a crest peak of 21 dB alone asks for 12:1", 12.0f, 21.0f, -7.0f, 12.0f, 0.08f, true },
             Case { "a mean crest of 11 dB asks for 8:1", 11.0f, 15.0f, -7.0f, 8.0f, 0.08f, true },
             Case { "a flat voice gets 4:1 and a slow attack", 9.0f, 12.0f, -8.0f, 4.0f, 0.12f, false },
             Case { "a peak above -3.5 dB needs the fast attack", 9.0f, 12.0f, -3.0f, 4.0f, 0.05f, true },
             Case { "a peak above -6 dB puts Peak first", 10.0f, 12.0f, -5.5f, 4.0f, 0.08f, true },
             Case { "a mean crest of 10.5 dB puts Peak first", 10.5f, 12.0f, -8.0f, 4.0f, 0.08f, true },
         })
    {
        auto heard = moderateVoice();
        heard.meanCrestDb = c.meanCrestDb;
        heard.maxCrestDb = c.maxCrestDb;
        heard.maxPeakDb = c.maxPeakDb;
        const auto result = decide (heard, farFromEveryDecision());
        EXPECT_FLOAT_EQ (result.peakRatio, c.ratio) << c.name;
        EXPECT_FLOAT_EQ (result.peakAttackMs, c.attackMs) << c.name;
        EXPECT_EQ (result.peakFirst, c.peakFirst) << c.name;
    }
}

TEST (DynamicsAutoDecision, ALoudDenseVoiceGetsLowPushAndLessLevelling)
{
    // A mean crest of 8 dB is the bottom of the crest score and a fully voiced pass the top of the
    // density score, so just the level spread varies between the cases.
    HeardVoice heard { -15.0f, 3.0f, -7.0f, 8.0f, -5.0f, 10.0f, 1.0f };

    struct Case
    {
        float deviationDb, spread, level;
    };
    // level = 0.16 + 0.13 (density) - 0.04 (loud) - 0.035 x spread, quantised to 0.025.
    for (const auto& c : { Case { 3.0f, 0.0f, 0.25f }, Case { 7.2f, 0.5f, 0.225f }, Case { 12.0f, 1.0f, 0.225f } })
    {
        // A spread of 0.5 gives 0.25 - 0.0175 = 0.2325 and a spread of 1 gives 0.215; both round
        // to 9 steps of 0.025, which is why two cases expect 0.225.
        heard.levelDeviationDb = c.deviationDb;
        const auto scores = Scores::of (heard);
        EXPECT_FLOAT_EQ (scores.crest, 0.0f);
        EXPECT_FLOAT_EQ (scores.quietness, 0.0f);
        EXPECT_FLOAT_EQ (scores.density, 1.0f);
        EXPECT_FLOAT_EQ (scores.levelSpread, c.spread);

        const auto result = decide (heard, farFromEveryDecision());
        EXPECT_EQ (result.style, InputPush::low);
        EXPECT_NEAR (result.level, c.level, 1e-6f) << c.deviationDb;
        EXPECT_FLOAT_EQ (result.peakRatio, 4.0f);
    }
}

TEST (DynamicsAutoDecision, InputPushFollowsLevelAndPeaks)
{
    struct Case
    {
        const char* name;
        float meanLevelDb, meanPeakDb, maxPeakDb;
        InputPush style;
    };
    // The hot rule wins over the peak rule, as the second case shows: a peak of -2 dB would
    // otherwise mean low. The last case keeps its peaks far down so that the level alone must
    // decide.
    for (const auto& c : {
             Case { "a quiet voice with low peaks is pushed hot", -32.0f, -15.0f, -9.0f, InputPush::hot },
             Case { "a quiet voice pushed hot whatever its loudest peak", -32.0f, -15.0f, -2.0f, InputPush::hot },
             Case { "quiet but with peaks at -12 dB is not hot", -32.0f, -12.0f, -5.0f, InputPush::studio },
             Case { "a peak of -4 dB at most is studio", -25.0f, -10.0f, -4.0f, InputPush::studio },
             Case { "a peak above -4 dB is low", -25.0f, -10.0f, -3.9f, InputPush::low },
             Case { "a loud voice is low", -16.5f, -20.0f, -20.0f, InputPush::low },
         })
    {
        auto heard = moderateVoice();
        heard.meanLevelDb = c.meanLevelDb;
        heard.meanPeakDb = c.meanPeakDb;
        heard.maxPeakDb = c.maxPeakDb;
        EXPECT_EQ (decide (heard, farFromEveryDecision()).style, c.style) << c.name;
    }
}

TEST (DynamicsAutoDecision, TheParallelMixFallsAsBothStagesWorkHarder)
{
    // Stats whose stages decide 0.6 (peak) and 0.4 (level): together 1.0, so the mix is
    // 0.93 - 0.18 x 0.22 = 0.8904, quantised to 0.90.
    const HeardVoice heard { -36.0f, 11.2f, -6.0f, 19.0f, -3.0f, 24.0f, 0.66f };

    struct Case
    {
        float currentMix, mix;
    };
    // The hysteresis of 0.025 is measured from the rounded 0.90, not from 0.8904: 0.92 is 0.02
    // away and stays, though it is 0.0296 from the raw value, and 0.87 is 0.03 away and moves,
    // though it is 0.0204 from the raw value.
    for (const auto& c : { Case { 0.2f, 0.90f }, Case { 0.88f, 0.88f }, Case { 0.92f, 0.92f }, Case { 0.87f, 0.90f }, Case { 0.93f, 0.90f } })
    {
        auto current = farFromEveryDecision();
        current.mix = c.currentMix;
        const auto result = decide (heard, current);
        // The expected mix holds only if the stages add up to 1.0, so a changed stage decision
        // stops the test here rather than showing up as a wrong mix.
        ASSERT_NEAR (result.peak, 0.6f, 1e-6f);
        ASSERT_NEAR (result.level, 0.4f, 1e-6f);
        EXPECT_NEAR (result.mix, c.mix, 1e-6f) << "current mix " << c.currentMix;
    }

    auto light = moderateVoice();
    light.meanCrestDb = 8.0f;
    light.meanPeakDb = -14.0f;
    const auto lightResult = decide (light, farFromEveryDecision());
    // Up to a sum of 0.78 the mix is not reduced. It stays at 0.93, which is 46.5 steps of 0.02,
    // and the half rounds up to 47 steps.
    ASSERT_LE (lightResult.peak + lightResult.level, 0.78f);
    EXPECT_NEAR (lightResult.mix, 0.94f, 1e-6f) << "0.93 quantised to 0.02";
}

TEST (DynamicsAutoDecision, ACurrentSettingNearTheDecisionStays)
{
    const auto heard = moderateVoice();
    const auto decided = decide (heard, farFromEveryDecision());

    struct Case
    {
        const char* name;
        // Pointers to members let one loop run the same check on matching fields of Current and
        // Result.
        float Current::*current;
        float Result::*result;
        float hysteresis;
    };
    for (const auto& c : { Case { "peak", &Current::peak, &Result::peak, 0.032f },
                           Case { "level", &Current::level, &Result::level, 0.032f },
                           Case { "peak attack", &Current::peakAttackMs, &Result::peakAttackMs, 0.015f },
                           Case { "peak release", &Current::peakReleaseMs, &Result::peakReleaseMs, 6.0f },
                           Case { "level attack", &Current::levelAttackMs, &Result::levelAttackMs, 2.5f },
                           Case { "level release", &Current::levelReleaseMs, &Result::levelReleaseMs, 60.0f },
                           Case { "mix", &Current::mix, &Result::mix, 0.025f } })
    {
        // Starting again from the distant settings for each case leaves the field under test as
        // the one value near its decision.
        auto current = farFromEveryDecision();
        // Takes the peak release as an example: 0.9 x 6 = 5.4 ms below the decision is kept
        // exactly as it is, without rounding, while 1.1 x 6 = 6.6 ms above it gives way to the
        // decided value.
        current.*c.current = decided.*c.result - 0.9f * c.hysteresis;
        EXPECT_FLOAT_EQ (decide (heard, current).*c.result, current.*c.current) << c.name << " within its hysteresis stays";
        current.*c.current = decided.*c.result + 1.1f * c.hysteresis;
        EXPECT_FLOAT_EQ (decide (heard, current).*c.result, decided.*c.result) << c.name << " beyond it moves";
    }

    auto current = farFromEveryDecision();
    current.levelReleaseMs = decided.levelReleaseMs + 55.0f;
    EXPECT_FLOAT_EQ (decide (heard, current).levelReleaseMs, decided.levelReleaseMs + 55.0f) << "a release 55 ms away stays";
}

TEST (DynamicsAutoDecision, TheLevelRatioIsNeitherQuantisedNorHeld)
{
    auto heard = moderateVoice();
    // Each figure is worked back from the score it should give: a density score runs from a voiced
    // ratio of 0.28 over a span of 0.58, a crest score from 8 dB over 11 dB.
    heard.voicedRatio = 0.28f + 0.58f * 0.5f; // density 0.5
    heard.meanLevelDb = -24.0f;               // quietness 0.25
    heard.meanCrestDb = 8.0f + 11.0f * 0.5f;  // crest 0.5
    auto current = farFromEveryDecision();
    const auto result = decide (heard, current);
    // The sum is 2.7 + 0.225 + 0.1125 + 0.175 = 3.2125, and a rounded ratio would miss it by more
    // than the tolerance.
    EXPECT_NEAR (result.levelRatio, 2.7f + 0.45f * 0.5f + 0.45f * 0.25f + 0.35f * 0.5f, 1e-5f);
    EXPECT_GE (result.levelRatio, 2.4f);
    EXPECT_LE (result.levelRatio, 4.2f);
}

TEST (DynamicsAutoDecision, EveryValueStaysInItsSafeRangeOverAGridOfVoices)
{
    // Default settings, then settings far above the ranges, then settings below them. A current
    // value that leaked into the result without being clamped would show in the last two.
    const Current outOfRange[] = { {}, { 10.0f, 10.0f, 10.0f, 10000.0f, 1000.0f, 100000.0f, 10.0f }, { -1.0f, -1.0f, -1.0f, -100.0f, -100.0f, -100.0f, -1.0f } };
    int cases = 0;
    for (const float level : { -70.0f, -40.0f, -29.5f, -24.0f, -17.5f, -12.0f, -3.0f })
        for (const float crest : { 0.0f, 6.0f, 10.5f, 14.0f, 17.0f, 36.0f })
            for (const float peak : { -60.0f, -12.5f, -6.0f, 0.0f })
                for (const float deviation : { 0.0f, 5.0f, 20.0f })
                    for (const float ratio : { 0.0f, 0.3f, 0.86f, 1.0f })
                        for (const auto& current : outOfRange)
                        {
                            // The largest peak and crest are kept above their means, as they would
                            // be in a real voice, even at the ends of the grid.
                            const HeardVoice heard { level, deviation, peak, crest, peak + 4.0f, crest + 5.0f, ratio };
                            const auto r = decide (heard, current);
                            ++cases;
                            ASSERT_TRUE (r.peak >= 0.16f && r.peak <= 0.62f) << r.peak;
                            ASSERT_TRUE (r.level >= 0.14f && r.level <= 0.52f) << r.level;
                            // Exact comparison is fine here because the ratio is one of three
                            // fixed values and not the result of a calculation.
                            ASSERT_TRUE (r.peakRatio == 4.0f || r.peakRatio == 8.0f || r.peakRatio == 12.0f) << r.peakRatio;
                            ASSERT_TRUE (r.peakAttackMs >= 0.02f && r.peakAttackMs <= 0.8f) << r.peakAttackMs;
                            ASSERT_TRUE (r.peakReleaseMs >= 70.0f && r.peakReleaseMs <= 230.0f) << r.peakReleaseMs;
                            ASSERT_TRUE (r.levelRatio >= 2.4f && r.levelRatio <= 4.2f) << r.levelRatio;
                            ASSERT_TRUE (r.levelAttackMs >= 12.0f && r.levelAttackMs <= 46.0f) << r.levelAttackMs;
                            ASSERT_TRUE (r.levelReleaseMs >= 950.0f && r.levelReleaseMs <= 2850.0f) << r.levelReleaseMs;
                            ASSERT_TRUE (r.mix >= 0.78f && r.mix <= 0.96f) << r.mix;
                            ASSERT_TRUE (r.amount() >= 0.0f && r.amount() <= 1.0f);
                        }
    // 6048 combinations in all; the count guards against a loop that quietly runs over fewer
    // values than intended.
    EXPECT_EQ (cases, 7 * 6 * 4 * 3 * 4 * 3);
}

TEST (DynamicsAutoDecision, AVoicedFrameWeighsMoreWithLevelAndCrest)
{
    struct Case
    {
        float frameWeight, crestDb, expected;
    };
    // 0.25 + 0.75 x weight x clamp (crest / 14, 0.25, 1)
    for (const auto& c : { Case { 1.0f, 14.0f, 1.0f }, Case { 1.0f, 28.0f, 1.0f }, Case { 1.0f, 7.0f, 0.625f },
                           Case { 1.0f, 2.0f, 0.4375f }, Case { 0.5f, 14.0f, 0.625f }, Case { 0.0f, 20.0f, 0.25f } })
    {
        // At 7 dB the crest factor is 0.5, giving 0.25 + 0.375 = 0.625. At 2 dB it is held at
        // 0.25, giving 0.4375, and above 14 dB it stays at 1. A frame of weight 0 still counts
        // 0.25.
        AutoListenFrame frame;
        frame.weight = c.frameWeight;
        frame.crestDb = c.crestDb;
        EXPECT_FLOAT_EQ (frameWeight (frame), c.expected) << c.frameWeight << " / " << c.crestDb << " dB";
    }
}
