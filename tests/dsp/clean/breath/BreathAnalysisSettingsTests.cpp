/*
 * Checks how one sensitivity value and the sample rate become the thresholds and frame counts of
 * the breath analysis. The thresholds run in a straight line between the values at sensitivity 0
 * and 1, while the counts scale with the rate and keep a lower limit.
 */
#include "dsp/clean/breath/BreathAnalysisSettings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZuvovIvez;

TEST (BreathAnalysisSettings, SensitivityMovesEveryThresholdBetweenItsEnds)
{
    struct Case
    {
        float sensitivity;
        float floorMult, contrastMin, relFloor, leastConfidence;
        int64_t shortest, longest; // frames at 48 kHz
    };
    // Values outside 0..1 act like the nearer end. NaN acts like 0.5, giving for example (2.5 +
    // 1.15) / 2 = 1.825; it needs its own handling, because comparisons with NaN are false. Half
    // frames are cut off: 22.5 becomes 22.
    const Case cases[] {
        { 0.0f, 2.5f, 5.0f, 0.05f, 0.5f, 30, 112 },
        { 1.0f, 1.15f, 2.0f, 0.008f, 0.22f, 15, 281 },
        { -3.0f, 2.5f, 5.0f, 0.05f, 0.5f, 30, 112 },
        { 7.0f, 1.15f, 2.0f, 0.008f, 0.22f, 15, 281 },
        { std::numeric_limits<float>::quiet_NaN(), 1.825f, 3.5f, 0.029f, 0.36f, 22, 196 },
    };

    for (const auto& c : cases)
    {
        const auto settings = BreathAnalysisSettings::make (c.sensitivity, 48000.0);
        EXPECT_NEAR (settings.floorMult, c.floorMult, 1.0e-6f) << c.sensitivity;
        EXPECT_NEAR (settings.breathContrastMin, c.contrastMin, 1.0e-6f) << c.sensitivity;
        EXPECT_NEAR (settings.speechRelFloor, c.relFloor, 1.0e-6f) << c.sensitivity;
        EXPECT_NEAR (settings.leastConfidence, c.leastConfidence, 1.0e-6f) << c.sensitivity;
        EXPECT_EQ (settings.shortestCandidate, c.shortest) << c.sensitivity;
        EXPECT_EQ (settings.longestCandidate, c.longest) << c.sensitivity;
    }
}

TEST (BreathAnalysisSettings, FrameCountsFollowTheRate)
{
    // With 256 samples to a frame, 75 frames last 0.4 s here. At 4 kHz a frame lasts 64 ms, so the
    // 6 gap frames, 32 ms, would be half a frame.
    const auto at48k = BreathAnalysisSettings::make (0.5f, 48000.0);
    EXPECT_EQ (at48k.minGapFrames, 6);
    EXPECT_EQ (at48k.holdFrames, 75);
    EXPECT_EQ (at48k.leastCoreFrames, 34);
    EXPECT_EQ (at48k.longCandidateFrames, 94);
    EXPECT_EQ (at48k.onsetSearchMinFrames, 45);
    EXPECT_EQ (at48k.onsetBackOffFrames, 15);
    EXPECT_EQ (at48k.probeGuardSamples, 12000);
    EXPECT_EQ (at48k.largestOnsetTrimSamples, 8640);
    EXPECT_EQ (at48k.longestRegionSamples, 41280);

    // At 4 kHz the counts bottom out: one frame at the least, a back-off of 2 frames where it would be under 3.
    const auto at4k = BreathAnalysisSettings::make (0.5f, 4000.0);
    EXPECT_EQ (at4k.minGapFrames, 1);
    EXPECT_EQ (at4k.shortestCandidate, 1);
    EXPECT_EQ (at4k.leastCoreFrames, 3);
    EXPECT_EQ (at4k.onsetBackOffFrames, 2);
}
