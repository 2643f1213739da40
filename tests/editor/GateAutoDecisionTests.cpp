/*
 * Checks how a Gate threshold is worked out from the levels of voiced and quiet frames. GateHeard
 * describes a pass as a few levels with frame counts and turns it into the two inputs of decide(),
 * the pass statistics and the level histograms. Smoothing against the gate in force, the
 * percentile walk and the sorting of frames into bins are tested by direct calls, without
 * GateHeard.
 */
#include "editor/GateAutoDecision.h"

#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/VoicedStatistics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// What a Gate pass heard: voiced frames at levels (counted frames as many, unless said), quiet frames at levels.
struct GateHeard
{
    std::vector<std::pair<float, int>> voicedAt; // level, frames
    std::vector<std::pair<float, int>> quietAt;
    float meanCrest = 12.0f;
    int extraCounted = 0;

    // Writes the bins directly instead of going through add(), so a quiet frame is counted
    // whatever its level, and quietFrames has to be kept equal to the sum of the quiet bins here.
    GateLevelHistograms levels() const
    {
        GateLevelHistograms h;
        for (const auto& [level, frames] : voicedAt)
            h.voiced[(size_t) GateLevelHistograms::binOf (level)] += frames;
        for (const auto& [level, frames] : quietAt)
        {
            h.quiet[(size_t) GateLevelHistograms::binOf (level)] += frames;
            h.quietFrames += frames;
        }
        return h;
    }

    // Sums the voiced count from the same list that levels() bins, so that both inputs of decide()
    // describe one pass.
    AutoPassStats stats() const
    {
        VoicedStatistics voice;
        voice.voiced = 0;
        for (const auto& entry : voicedAt)
            voice.voiced += entry.second;
        voice.counted = voice.voiced + extraCounted;
        voice.meanCrest = meanCrest;
        return voice.stats();
    }

    GateAutoDecision::Threshold decide() const { return GateAutoDecision::decide (stats(), levels()); }
};

// 18 % of the voiced frames at voiceLow, the rest at the median.
GateHeard gateSpeech (float voiceLowDb, float medianDb) { return { { { voiceLowDb, 18 }, { medianDb, 82 } }, {} }; }

AutoListenFrame gateFrameAt (float levelDb, bool valid, bool voiced)
{
    AutoListenFrame frame;
    frame.levelDb = levelDb;
    frame.valid = valid;
    frame.voiced = voiced;
    return frame;
}
} // namespace

TEST (GateAutoDecision, ThePartsExampleSetsMinus44Decibels)
{
    // The 18 frames at -30 dB set the low voice level, and the margin is taken from it: -30 - 13.5
    // = -43.5. The middle level is expected 14 dB under the median of -24.
    const auto t = gateSpeech (-30.0f, -24.0f).decide();
    EXPECT_FLOAT_EQ (t.voiceLowDb, -30.0f);
    EXPECT_FLOAT_EQ (t.voiceMidDb, -38.0f);
    EXPECT_FLOAT_EQ (t.quietHighDb, -74.0f);
    EXPECT_FLOAT_EQ (t.marginDb, 13.5f);
    EXPECT_FLOAT_EQ (t.underVoiceDb, -43.5f);
    EXPECT_FLOAT_EQ (t.thresholdDb, -44.0f) << "-43.5 rounds away from zero";
    // An amount of 0 means no current gate, so -44 passes unblended. Amounts run from 0 at -70 dB
    // to 1 at -25 dB, hence (-44 + 70) / 45.
    EXPECT_FLOAT_EQ (GateAutoDecision::amountFor (GateAutoDecision::smoothedThresholdDb (t.thresholdDb, 0.0f)), 26.0f / 45.0f);
}

TEST (GateAutoDecision, MarginAndThresholdFollowWhatWasHeard)
{
    auto sparse = gateSpeech (-30.0f, -24.0f);
    sparse.extraCounted = 100; // half the counted time voiced
    auto flat = gateSpeech (-30.0f, -24.0f);
    flat.meanCrest = 7.9f;
    auto fiveQuiet = gateSpeech (-45.0f, -30.0f);
    fiveQuiet.quietAt = { { -60.0f, 5 } };
    auto fourQuiet = gateSpeech (-45.0f, -30.0f);
    fourQuiet.quietAt = { { -60.0f, 4 } };

    // With four quiet frames, -45 - 13.5 = -58.5 rounds to -59; a fifth brings in the quiet limit,
    // 6 dB over -60, and lifts the result to -54. The last two rows meet the ends of the range:
    // -75 - 13.5 = -88.5 is raised to -68, and the loud voice is held down at -38.
    const struct
    {
        const char* what;
        GateHeard heard;
        float marginDb, thresholdDb;
    } cases[] = {
        { "half the counted frames voiced", sparse, 14.75f, -45.0f },
        { "a mean crest under 8 dB", flat, 15.0f, -45.0f },
        { "five quiet frames at -60 dB hold the threshold at -54 dB", fiveQuiet, 13.5f, -54.0f },
        { "four quiet frames are not enough", fourQuiet, 13.5f, -59.0f },
        { "a very quiet voice", gateSpeech (-75.0f, -70.0f), 13.5f, -68.0f },
        { "a loud voice", gateSpeech (-5.0f, -5.0f), 13.5f, -38.0f },
    };
    for (const auto& c : cases)
    {
        const auto t = c.heard.decide();
        EXPECT_FLOAT_EQ (t.marginDb, c.marginDb) << c.what;
        EXPECT_FLOAT_EQ (t.thresholdDb, c.thresholdDb) << c.what;
    }
    EXPECT_GE (fiveQuiet.decide().underVoiceDb, -54.0f);
    EXPECT_FLOAT_EQ (fiveQuiet.decide().quietHighDb, -54.0f);
}

TEST (GateAutoDecision, TheCurrentThresholdStaysWithin2_5DecibelsElseIsBlended)
{
    // A held threshold comes back unrounded, as -47.5. For -60 the blend is 0.25 * -47.5 + 0.75 *
    // -60 = -56.875, so -57. Blending with an amount of almost 0 would drag -44 down to about -50.
    const struct
    {
        float decidedDb, currentAmount, expectedDb;
    } cases[] = {
        { -46.0f, 0.5f, -47.5f },   // within 2.5 dB of the current -47.5 dB
        { -45.0f, 0.5f, -47.5f },   // 2.5 dB away: still held
        { -60.0f, 0.5f, -57.0f },   // a quarter of -47.5 and three quarters of -60, to the nearest dB
        { -44.0f, 0.0f, -44.0f },   // no current gate
        { -44.0f, 0.001f, -44.0f }, // as good as none
        { -68.0f, 1.0f, -57.0f },   // from the top of the range: -25 and -68 blended
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (GateAutoDecision::smoothedThresholdDb (c.decidedDb, c.currentAmount), c.expectedDb)
            << c.decidedDb << " against amount " << c.currentAmount;
    EXPECT_FLOAT_EQ (GateAutoDecision::amountFor (-47.5f), 0.5f);
    EXPECT_FLOAT_EQ (GateAutoDecision::amountFor (-80.0f), 0.0f);
    EXPECT_FLOAT_EQ (GateAutoDecision::amountFor (-20.0f), 1.0f);
}

TEST (GateAutoDecision, PercentileWalksEndInsideTheHistogram)
{
    GateLevelHistograms::Histogram h {};
    h[(size_t) GateLevelHistograms::binOf (-40.0f)] = 3;
    h[(size_t) GateLevelHistograms::binOf (-20.0f)] = 1;
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb (h, 4, 0.5f), -40.0f);
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb (h, 4, 0.76f), -20.0f) << "k = ceil (3.04) = 4";
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb (h, 4, 0.0f), -40.0f) << "at least one frame";
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb (h, 4, 2.0f), -20.0f) << "at most all frames";
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb (h, 9, 1.0f), 0.0f) << "more frames claimed than held: the top bin";
    EXPECT_FLOAT_EQ (GateAutoDecision::percentileDb ({}, 0, 0.5f), 0.0f) << "an empty histogram";
}

TEST (GateLevelHistograms, FramesLandInTheirBins)
{
    // Bins are 1 dB wide and bin 0 stands at -80 dB: -30.4 gives 49.6 and -30.5 gives 49.5, both
    // rounded to 50. Levels beyond either end go into the end bins.
    const struct
    {
        float levelDb;
        int bin;
    } bins[] = { { -100.0f, 0 }, { -80.4f, 0 }, { -79.6f, 0 }, { -30.4f, 50 }, { -30.5f, 50 }, { -0.4f, 80 }, { 3.0f, 80 } };
    for (const auto& b : bins)
        EXPECT_EQ (GateLevelHistograms::binOf (b.levelDb), b.bin) << b.levelDb;

    GateLevelHistograms h;
    h.add (gateFrameAt (-30.0f, true, true));
    h.add (gateFrameAt (-60.0f, true, false));
    h.add (gateFrameAt (-46.0f, true, false));  // not below -46 dB: not quiet
    h.add (gateFrameAt (-86.0f, true, false));  // not above -86 dB
    h.add (gateFrameAt (-60.0f, false, false)); // not valid
    EXPECT_EQ (h.voiced[50], 1);
    EXPECT_EQ (h.quiet[20], 1);
    EXPECT_EQ (h.quietFrames, 1);
    // Frames at -46 and -86 dB would not fall in bin 20, so the sum over all bins is needed to
    // show that they were not binned.
    int quietTotal = 0;
    for (const int count : h.quiet)
        quietTotal += count;
    EXPECT_EQ (quietTotal, 1);
}
