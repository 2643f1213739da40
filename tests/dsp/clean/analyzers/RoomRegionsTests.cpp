/*
 * Checks the two steps that turn frame scores into room regions. The first gathers frames with a
 * score into raw runs, dropping short ones and joining near ones; the second converts run frames
 * to capture samples, maps these through the chunks to the timeline, then pads, clamps and joins
 * the results. Both tests walk a table of cases, and the helpers build the input and flatten the
 * output for comparison. A frame is 256 samples, and the end of a run or region is exclusive.
 */
#include "dsp/clean/analyzers/RoomRegions.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** Scores of `count` frames: runs of (first frame, frame after the last, score, band depth). */
RoomTailScores scoresOf (size_t count, const std::vector<std::tuple<size_t, size_t, float, float>>& runs)
{
    RoomTailScores scores;
    scores.score.assign (count, 0.0f);
    scores.bandDepth.assign (count, RoomBands::Bands {});
    for (const auto& [first, end, score, depth] : runs)
        for (auto f = first; f < end; ++f)
        {
            scores.score[f] = score;
            // Band 3 gets twice the depth of the others, so a result that copied one band into all
            // four would be noticed.
            scores.bandDepth[f] = { depth, depth, depth, 2 * depth };
        }
    return scores;
}

/** The runs' (start frame, end frame, peak score, band 0 depth). */
std::vector<std::tuple<int64_t, int64_t, float, float>> summaryOf (const std::vector<RawRoomRegion>& raw)
{
    std::vector<std::tuple<int64_t, int64_t, float, float>> summary;
    for (const auto& r : raw)
        summary.emplace_back (r.startFrame, r.endFrame, r.peakScore, r.bandDepth[0]);
    return summary;
}

// The defaults serve the cases that look only at positions; all four bands share one depth.
RawRoomRegion raw (int64_t startFrame, int64_t endFrame, float peak = 0.5f, float depth = 0.25f)
{
    return { startFrame, endFrame, peak, { depth, depth, depth, depth } };
}
} // namespace

TEST (RoomRegions, RunsOfFiveFramesOrMoreJoinAcrossTwelveFrames)
{
    using Summary = std::vector<std::tuple<int64_t, int64_t, float, float>>;
    // Adjoining frames with a score form one run whatever their scores: 10..13 and 13..16 are too
    // short alone but pass as six frames, with the mean depth (3 * 0.1 + 3 * 0.3) / 6 = 0.2.
    // Joining two runs takes the larger peak and the larger depth instead, hence 0.6 and 0.1.
    // Short runs go before the joining: the one at 25..27 is within 12 frames of both neighbours,
    // yet these stay 20 apart and separate.
    const struct
    {
        const char* what;
        std::vector<std::tuple<size_t, size_t, float, float>> runs;
        Summary expected;
    } cases[] = {
        { "a run of 4 frames is dropped, one of 5 kept", { { 10, 14, 0.5f, 0.1f }, { 30, 35, 0.5f, 0.1f } }, { { 30, 35, 0.5f, 0.1f } } },
        { "the peak score and the mean depth of a run", { { 10, 13, 0.4f, 0.1f }, { 13, 16, 0.6f, 0.3f } }, { { 10, 16, 0.6f, 0.2f } } },
        { "a run within 12 frames joins the one before", { { 10, 15, 0.4f, 0.1f }, { 27, 32, 0.6f, 0.05f } }, { { 10, 32, 0.6f, 0.1f } } },
        { "13 frames apart they stay two", { { 10, 15, 0.4f, 0.1f }, { 28, 33, 0.6f, 0.05f } }, { { 10, 15, 0.4f, 0.1f }, { 28, 33, 0.6f, 0.05f } } },
        { "a dropped short run does not bridge", { { 10, 15, 0.4f, 0.1f }, { 25, 27, 0.9f, 0.9f }, { 35, 40, 0.6f, 0.05f } }, { { 10, 15, 0.4f, 0.1f }, { 35, 40, 0.6f, 0.05f } } },
        { "a run still open at the end ends there", { { 95, 100, 0.5f, 0.1f } }, { { 95, 100, 0.5f, 0.1f } } },
    };

    for (const auto& c : cases)
    {
        const auto found = findRawRoomRegions (scoresOf (100, c.runs));
        const auto summary = summaryOf (found);
        ASSERT_EQ (summary.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < summary.size(); ++i)
        {
            EXPECT_EQ (std::get<0> (summary[i]), std::get<0> (c.expected[i])) << c.what;
            EXPECT_EQ (std::get<1> (summary[i]), std::get<1> (c.expected[i])) << c.what;
            EXPECT_FLOAT_EQ (std::get<2> (summary[i]), std::get<2> (c.expected[i])) << c.what;
            EXPECT_FLOAT_EQ (std::get<3> (summary[i]), std::get<3> (c.expected[i])) << c.what;
            EXPECT_FLOAT_EQ (found[i].bandDepth[3], 2 * std::get<3> (c.expected[i])) << c.what << ": each band its own";
        }
    }
}

TEST (RoomRegions, RunsOnTheTimelineWithTheirPads)
{
    struct Expected
    {
        int64_t start, end, coreStart, coreEnd;
        float confidence, depth;
    };
    // Run 100..110 covers capture samples 25600 to 28160, and the pads add 5120 before and 7680
    // after, with the start held at 0 or later. The distance for joining is measured between
    // padded edges: the first run ends at 8960, and one from frame 103 starts at 26368 - 5120 =
    // 21248, exactly 12288 later. From frame 104 the distance is 12544, and the regions stay
    // apart.
    const struct
    {
        const char* what;
        std::vector<ChunkPos> chunks; // sorted by timeline position, as the compaction leaves them
        std::vector<RawRoomRegion> raw;
        std::vector<Expected> expected;
    } cases[] = {
        { "a run at capture sample 0 starts at 0", { { 0, 0, 96000 } }, { raw (0, 5) }, { { 0, 1280 + 7680, 0, 1280, 0.5f, 0.25f } } },
        { "pads of 5120 and 7680 samples", { { 0, 0, 96000 } }, { raw (100, 110) }, { { 25600 - 5120, 28160 + 7680, 25600, 28160, 0.5f, 0.25f } } },
        { "through the chunk that holds the sample", { { 4096, 0, 4096 }, { 0, 48000, 4096 } }, { raw (2, 8) }, { { 48512 - 5120, 50048 + 7680, 48512, 50048, 0.5f, 0.25f } } },
        { "past every chunk, through the last one", { { 0, 1000, 1024 } }, { raw (0, 5) }, { { 0, 2280 + 7680, 1000, 2280, 0.5f, 0.25f } } },
        { "a run that maps before the timeline's start is dropped", { { 0, -100000, 96000 } }, { raw (0, 5), raw (400, 405) }, { { 0, 3680 + 7680, 2400, 3680, 0.5f, 0.25f } } },
        { "regions within 12288 samples of each other join", { { 0, 0, 96000 } }, { raw (0, 5, 0.4f, 0.1f), raw (103, 108, 0.7f, 0.05f) }, { { 0, 27648 + 7680, 0, 27648, 0.7f, 0.1f } } },
        { "one sample further they stay two", { { 0, 0, 96000 } }, { raw (0, 5), raw (104, 109) }, { { 0, 8960, 0, 1280, 0.5f, 0.25f }, { 21504, 27904 + 7680, 26624, 27904, 0.5f, 0.25f } } },
        { "the confidence is the peak score, within 0..1", { { 0, 0, 96000 } }, { raw (0, 5, 1.5f) }, { { 0, 8960, 0, 1280, 1.0f, 0.25f } } },
        { "no chunk, no region", {}, { raw (0, 5) }, {} },
    };

    for (const auto& c : cases)
    {
        // A sample beyond the last chunk keeps that chunk's shift: with capture 0 at position
        // 1000, sample 1280 lands on 2280 although the chunk holds only 1024.
        const auto placed = placeRoomRegions (c.raw, CaptureTimeline (c.chunks));
        ASSERT_EQ (placed.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < placed.size(); ++i)
        {
            const auto& e = c.expected[i];
            EXPECT_EQ (placed[i].start, e.start) << c.what;
            EXPECT_EQ (placed[i].end, e.end) << c.what;
            EXPECT_EQ (placed[i].coreStart, e.coreStart) << c.what;
            EXPECT_EQ (placed[i].coreEnd, e.coreEnd) << c.what;
            EXPECT_FLOAT_EQ (placed[i].confidence, e.confidence) << c.what;
            // The depths are compared exactly, since placing and joining pass them on without
            // arithmetic.
            EXPECT_EQ (placed[i].bandDepth, (RoomBands::Bands { e.depth, e.depth, e.depth, e.depth })) << c.what;
        }
    }
}
