/*
 * Checks how a measured voice is turned into tape settings: speed, saturation, tone, wow and vibe.
 * The tests build a voice, change one or more of its measures and pass it to decide together with
 * the current settings, because a current value close enough to the decision is kept. Settings far
 * from every decision let the fresh values show, while close ones show the hold. The last test
 * sweeps a grid of voices and settings for the ranges alone.
 */
#include "editor/TapeAutoDecision.h"

#include <gtest/gtest.h>

namespace
{
using namespace TapeAutoDecision;

// A quiet, soft voice with low peaks: quietness 0.89, crest and peak scores 0.
HeardVoice quietSoftVoice (float deviationDb = 3.5f, float voicedRatio = 0.8f)
{
    // In order: mean level, level deviation, mean peak, mean crest, highest peak, highest crest
    // and voiced ratio.
    return { -40.0f, deviationDb, -22.0f, 8.0f, -18.0f, 12.0f, voicedRatio };
}

// Settings far from anything a decision keeps.
constexpr Current farFromEveryDecision { 0.5f, -0.5f, 0.05f, 0.04f };
} // namespace

TEST (TapeAutoDecision, AQuietSoftVoiceRunsAt15IpsWithRestrainedColour)
{
    const auto scores = Scores::of (quietSoftVoice());
    EXPECT_NEAR (scores.quietness, 16.0f / 18.0f, 1e-6f);
    EXPECT_FLOAT_EQ (scores.crest, 0.0f);
    EXPECT_FLOAT_EQ (scores.peaks, 0.0f);

    struct Case
    {
        float deviationDb, saturation, tone;
    };
    // saturation 0.085 - 0.02 x spread and tone 0.025 - 0.01 x spread, each quantised to 0.01 (halves away from 0)
    for (const auto& c : { Case { 3.5f, 0.09f, 0.03f }, Case { 7.5f, 0.08f, 0.02f }, Case { 11.5f, 0.07f, 0.02f } })
    {
        // A spread of 0 leaves 0.085 and 0.025, which round up to 0.09 and 0.03, the first case. A
        // spread of 1 gives 0.065 and 0.015, which round to the 0.07 and 0.02 of the last.
        const auto result = decide (quietSoftVoice (c.deviationDb), farFromEveryDecision);
        EXPECT_EQ (result.speed, Speed::ips15);
        EXPECT_NEAR (result.saturation, c.saturation, 1e-6f) << c.deviationDb;
        EXPECT_NEAR (result.tone, c.tone, 1e-6f) << c.deviationDb;
        EXPECT_NEAR (result.vibe, 0.001f, 1e-7f) << "0.0012 quantised to 0.001";
        EXPECT_NEAR (result.amount(), result.saturation, 1e-7f);
    }

    auto louder = quietSoftVoice();
    // Ten decibels more mean level, with crest and peaks unchanged, is enough to bring back the
    // faster speed.
    louder.meanLevelDb = -30.0f;
    EXPECT_EQ (decide (louder, farFromEveryDecision).speed, Speed::ips30);
}

TEST (TapeAutoDecision, OnlyAQuietSoftLowPeakVoiceSlowsTheTape)
{
    struct Case
    {
        const char* name;
        float meanLevelDb, meanCrestDb, meanPeakDb;
        Speed speed;
    };
    // The first case lies just inside all three limits. The next three each cross a single one by
    // 1 dB, with the level going from -39 to -38, the crest from 13 to 14 or the peak from -7 to
    // -6, so a limit that moves shows up under its own name.
    for (const auto& c : {
             Case { "quiet, soft, low peaks", -39.0f, 13.0f, -7.0f, Speed::ips15 },
             Case { "not quite quiet enough", -38.0f, 8.0f, -22.0f, Speed::ips30 },
             Case { "too spiky", -40.0f, 14.0f, -22.0f, Speed::ips30 },
             Case { "peaks too high", -40.0f, 8.0f, -6.0f, Speed::ips30 },
             Case { "loud", -12.0f, 8.0f, -2.0f, Speed::ips30 },
         })
    {
        auto heard = quietSoftVoice();
        heard.meanLevelDb = c.meanLevelDb;
        heard.meanCrestDb = c.meanCrestDb;
        heard.meanPeakDb = c.meanPeakDb;
        EXPECT_EQ (decide (heard, farFromEveryDecision).speed, c.speed) << c.name;
    }
}

TEST (TapeAutoDecision, WowGrowsWithTheUnvoicedShareAndTinyMotionIsHeld)
{
    struct Case
    {
        // For example, a ratio of 0.4 gives 0.0015 + 0.0025 x 0.6 = 0.003, and 0 gives the full
        // 0.004.
        float voicedRatio, wow;
    };
    // 0.0015 + 0.0025 x (1 - ratio), quantised to 0.001
    for (const auto& c : { Case { 0.8f, 0.002f }, Case { 0.4f, 0.003f }, Case { 0.0f, 0.004f } })
        EXPECT_NEAR (decide (quietSoftVoice (3.5f, c.voicedRatio), farFromEveryDecision).wow, c.wow, 1e-7f) << c.voicedRatio;

    Current still;
    const auto fromStill = decide (quietSoftVoice(), still);
    EXPECT_FLOAT_EQ (fromStill.vibe, 0.0f) << "0.001 lies within the 0.0015 hysteresis of a still transport";
    EXPECT_NEAR (fromStill.wow, 0.002f, 1e-7f) << "0.002 does not";
}

TEST (TapeAutoDecision, ACurrentColourNearTheDecisionStays)
{
    const auto decided = decide (quietSoftVoice(), farFromEveryDecision);
    auto current = farFromEveryDecision;
    // The offsets 0.014 and 0.016 lie on either side of the hold distance. With a decided
    // saturation of 0.09 and tone of 0.03, a current 0.104 and 0.016 stay, while 0.106 and 0.014
    // give way to the decision. Saturation is offset upwards and tone downwards, so the hold is
    // tried in both directions.
    current.saturation = decided.saturation + 0.014f;
    current.tone = decided.tone - 0.014f;
    const auto held = decide (quietSoftVoice(), current);
    EXPECT_FLOAT_EQ (held.saturation, current.saturation);
    EXPECT_FLOAT_EQ (held.tone, current.tone);

    current.saturation = decided.saturation + 0.016f;
    current.tone = decided.tone - 0.016f;
    const auto moved = decide (quietSoftVoice(), current);
    EXPECT_FLOAT_EQ (moved.saturation, decided.saturation);
    EXPECT_FLOAT_EQ (moved.tone, decided.tone);
}

TEST (TapeAutoDecision, EveryValueStaysInItsSafeRangeAndTheTapeNeverRunsAt7_5Ips)
{
    // The last two settings lie far outside the ranges, one above and one below, so a decision
    // that kept them would fail the checks.
    const Current currents[] = { {}, farFromEveryDecision, { 1.0f, 1.0f, 1.0f, 1.0f }, { -1.0f, -1.0f, -1.0f, -1.0f } };
    for (const float level : { -70.0f, -45.0f, -38.0f, -30.0f, -20.0f, -6.0f })
        for (const float crest : { 0.0f, 9.0f, 13.0f, 20.0f, 36.0f })
            for (const float peak : { -60.0f, -10.0f, -6.0f, 0.0f })
                for (const float deviation : { 0.0f, 3.5f, 8.0f, 20.0f })
                    for (const float ratio : { 0.0f, 0.5f, 1.0f })
                        for (const auto& current : currents)
                        {
                            const HeardVoice heard { level, deviation, peak, crest, peak + 4.0f, crest + 5.0f, ratio };
                            const auto r = decide (heard, current);
                            // ASSERT ends the test at the first bad combination instead of
                            // reporting up to 5760 of them.
                            ASSERT_NE (r.speed, Speed::ips7_5);
                            ASSERT_TRUE (r.saturation >= 0.06f && r.saturation <= 0.16f) << r.saturation;
                            ASSERT_TRUE (r.tone >= -0.04f && r.tone <= 0.08f) << r.tone;
                            ASSERT_TRUE (r.wow >= 0.0f && r.wow <= 0.006f) << r.wow;
                            ASSERT_TRUE (r.vibe >= 0.0f && r.vibe <= 0.005f) << r.vibe;
                        }
}
