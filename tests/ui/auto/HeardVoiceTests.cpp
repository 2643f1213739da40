/*
 * Checks the step from accumulated pass statistics to the figures a decision reads, with two
 * frames of unequal weight and a case where the counts disagree.
 */
#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/AutoPassStats.h"
#include "ui/auto/HeardVoice.h"

#include <gtest/gtest.h>

TEST (HeardVoice, TakesTheWeightedMeansSpreadAndExtremesOfTheVoicedFrames)
{
    AutoPassStats stats;
    const auto add = [&stats] (float levelDb, float peakDb, float weight)
    {
        AutoListenFrame frame;
        frame.levelDb = levelDb;
        frame.peakDb = peakDb;
        frame.crestDb = peakDb - levelDb;
        stats.addVoiced (frame, weight);
        ++stats.countedFrames;
    };
    add (-20.0f, -8.0f, 1.0f);
    add (-30.0f, -20.0f, 3.0f);
    // Raises the counted frames to 4 against 2 voiced, hence the ratio of 0.5 below.
    stats.countedFrames += 2; // two counted frames in the hang-over, not voiced

    const auto heard = HeardVoice::from (stats);
    // Weights 1 and 3 give shares of 0.25 and 0.75: -5 - 22.5 = -27.5. Extremes ignore the
    // weights.
    EXPECT_FLOAT_EQ (heard.meanLevelDb, -27.5f);
    EXPECT_NEAR (heard.levelDeviationDb, std::sqrt (0.25f * 400.0f + 0.75f * 900.0f - 27.5f * 27.5f), 1e-3f);
    EXPECT_FLOAT_EQ (heard.meanPeakDb, -17.0f);
    EXPECT_FLOAT_EQ (heard.meanCrestDb, 10.5f);
    EXPECT_FLOAT_EQ (heard.maxPeakDb, -8.0f);
    EXPECT_FLOAT_EQ (heard.maxCrestDb, 12.0f);
    EXPECT_FLOAT_EQ (heard.voicedRatio, 0.5f);
}

TEST (HeardVoice, TheVoicedRatioNeverExceedsOne)
{
    AutoPassStats stats;
    // 12 / 10 would be 1.2, so the ratio has to be capped.
    stats.voicedFrames = 12;
    stats.countedFrames = 10;
    EXPECT_FLOAT_EQ (HeardVoice::from (stats).voicedRatio, 1.0f);
}
