/*
 * Tests the steps that turn candidate runs of frames into breath regions on the timeline: building
 * with confidence, core and fade, merging near neighbours, cutting before speech onsets and
 * capping the length. Candidates count in frames of 256 samples, regions in timeline samples, and
 * at() converts between them. The last three steps change a list of regions in place, so their
 * tests write the regions by hand instead of building them first.
 */
#include "dsp/clean/breath/BreathMapBuilder.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
// At 48 kHz and sensitivity 0.5: least core 34 frames, long candidate 94 frames, onset search from 45 frames with a
// back-off of 15, probe guard 12000 samples, largest onset trim 8640 samples, longest region 41280 samples.
constexpr int64_t timelineOffset = 1000000;

// The plain scene is 400 frames of even energy with no gaps, in one chunk at the timeline offset.
// A test writes its gaps and loud stretches into the vectors before it calls build or trim.
struct MapFixture
{
    std::vector<float> energy = std::vector<float> (400, 1.0f);
    std::vector<bool> gap = std::vector<bool> (400, false);
    BreathLevels levels { 0.01f, 100.0f, true, 10.0f, 30.0f };
    BreathAnalysisSettings settings = BreathAnalysisSettings::make (0.5f, 48000.0);
    std::vector<ChunkPos> chunks { { 0, timelineOffset, 400 * 256 } };

    std::vector<BreathRegion> build (const std::vector<RawRegion>& candidates, const std::vector<ChunkPos>& chunkList)
    {
        const CaptureTimeline timeline (chunkList);
        return buildBreathRegions (candidates, { energy, gap, levels, 0.1f, settings, timeline });
    }

    std::vector<BreathRegion> build (const std::vector<RawRegion>& candidates) { return build (candidates, chunks); }

    void trim (std::vector<BreathRegion>& regions)
    {
        const CaptureTimeline timeline (chunks);
        trimBreathsAtSpeechOnsets (regions, { energy, gap, levels, 0.1f, settings, timeline });
    }
};

// The weight is a sum over the frames, so the wanted mean is multiplied by the length: 0.5 over 20
// frames gives 10.
RawRegion averagedCandidate (int64_t start, int64_t end, float avg, uint8_t probe = 0)
{
    const auto length = (int32_t) (end - start);
    return { start, end, avg * (float) length, length, -1.0f, probe };
}

int64_t at (int64_t frame) { return timelineOffset + frame * 256; }
} // namespace

TEST (BreathMapBuilder, DropsEarlyProbesLightCandidatesAndAnythingOffTheTimeline)
{
    MapFixture fixture;
    const auto regions = fixture.build ({ averagedCandidate (46, 100, 0.5f, 1), averagedCandidate (47, 100, 0.5f, 1), averagedCandidate (0, 20, 0.5f),
                                          averagedCandidate (200, 220, 0.1f), averagedCandidate (300, 320, 0.11f) });
    // Regions come back in the order of the candidates, so the one at frame 47 stands before the
    // one at frame 0. Sorting is left to the merge.
    ASSERT_EQ (regions.size(), 3u);
    EXPECT_EQ (regions[0].start, at (47)) << "a probe at 12032 samples passes the 12000-sample guard, one at 11776 does not";
    EXPECT_EQ (regions[1].start, at (0)) << "the guard is for probes only";
    EXPECT_EQ (regions[2].start, at (300)) << "a mean weight of 0.1 is too light, 0.11 is not";

    EXPECT_TRUE (fixture.build ({ averagedCandidate (0, 20, 0.5f) }, {}).empty()) << "no chunks: no place on the timeline";
    // Frame 0 lands at -10000 and frame 20 at -4880, so the candidate lies wholly below 0.
    EXPECT_TRUE (fixture.build ({ averagedCandidate (0, 20, 0.5f) }, { { 0, -10000, 400 * 256 } }).empty()) << "before the timeline";
}

TEST (BreathMapBuilder, ConfidenceRunsFrom096To1)
{
    MapFixture fixture;
    const auto regions = fixture.build ({ averagedCandidate (0, 20, 0.11f), averagedCandidate (100, 120, 0.3f), averagedCandidate (200, 220, 0.5f),
                                          averagedCandidate (300, 320, 2.0f) });
    ASSERT_EQ (regions.size(), 4u);
    EXPECT_EQ (regions[0].confidence, 0.96f);
    // Twice the mean is scaled from 0.22..1 onto 0.96..1: a mean of 0.3 gives 0.38 / 0.78 = 0.487
    // of the 0.04, about 0.9795. From a mean of 0.5 up the confidence stays at 1, while avg is
    // passed on uncapped.
    EXPECT_NEAR (regions[1].confidence, 0.96f + 0.04f * (0.6f - 0.22f) / 0.78f, 1.0e-6f);
    EXPECT_EQ (regions[2].confidence, 1.0f);
    EXPECT_EQ (regions[3].confidence, 1.0f);
    EXPECT_EQ (regions[3].avg, 2.0f);
}

TEST (BreathMapBuilder, CoreAndFadeFollowTheKindOfCandidate)
{
    MapFixture fixture;
    std::fill (fixture.gap.begin() + 120, fixture.gap.begin() + 130, true);
    std::fill (fixture.gap.begin() + 200, fixture.gap.begin() + 202, true);

    // A long candidate: peak 10 at frame 310, 8 until 350, then 2: the core ends where the energy stays under 4.5.
    std::fill (fixture.energy.begin() + 300, fixture.energy.begin() + 350, 8.0f);
    std::fill (fixture.energy.begin() + 350, fixture.energy.begin() + 400, 2.0f);
    // The peak sets the limit for the core's end: 0.45 of 10 is 4.5, between 8 and 2. The
    // candidate runs to 398, but the region's end moves back to 350 with the core.
    fixture.energy[310] = 10.0f;
    std::fill (fixture.gap.begin() + 300, fixture.gap.end(), false);

    const auto regions = fixture.build ({ averagedCandidate (100, 120, 0.5f), averagedCandidate (0, 20, 0.5f), averagedCandidate (100, 200, 0.5f, 1),
                                          averagedCandidate (300, 398, 0.5f) });
    ASSERT_EQ (regions.size(), 4u);

    // Short, 10 trailing gap frames: the core takes one frame, the fade 8 more (the tail cap).
    EXPECT_EQ (regions[0].coreStart, at (100));
    EXPECT_EQ (regions[0].coreEnd, at (121));
    EXPECT_EQ (regions[0].end, at (129));

    // Short, no gap after it: it ends where its core does.
    EXPECT_EQ (regions[1].coreEnd, at (20));
    EXPECT_EQ (regions[1].end, at (20));

    // A probe of 100 frames: its core ends 13 frames (0.07 s) early and it has no fade beyond.
    EXPECT_EQ (regions[2].coreEnd, at (187));
    EXPECT_EQ (regions[2].end, at (187));

    // Long: the core ends at frame 350, nothing trails it.
    EXPECT_EQ (regions[3].coreEnd, at (350));
    EXPECT_EQ (regions[3].end, at (350));
}

TEST (BreathMapBuilder, RegionsWithin4096SamplesMerge)
{
    // The list is out of order. The region at 20000 starts 5000 samples after the end at 15000,
    // too far to join it directly; it merges because the one between them first moves that end to
    // 19000.
    std::vector<BreathRegion> regions { { 20000, 25000, 20000, 24000, 0.97f, 0.4f },
                                        { 10000, 15000, 11000, 14000, 0.99f, 0.3f },
                                        { 15000 + 4096, 19000, 19500, 19500, 0.96f, 0.6f },
                                        { 25000 + 4097, 31000, 29097, 31000, 0.98f, 0.5f } };
    mergeBreathRegions (regions);

    ASSERT_EQ (regions.size(), 2u);
    EXPECT_EQ (regions[0].start, 10000);
    EXPECT_EQ (regions[0].end, 25000) << "15000 + 4096 joins the first, whose end of 19000 then takes in the one at 20000";
    EXPECT_EQ (regions[0].coreStart, 11000);
    EXPECT_EQ (regions[0].coreEnd, 24000);
    // A merged region takes the highest confidence and the highest mean among its parts.
    EXPECT_EQ (regions[0].confidence, 0.99f);
    EXPECT_EQ (regions[0].avg, 0.6f);
    EXPECT_EQ (regions[1].start, 29097) << "4097 samples apart stays apart";
}

TEST (BreathMapBuilder, RegionEndsBeforeASpeechOnsetWithinTheLargestTrim)
{
    MapFixture fixture;
    std::fill (fixture.energy.begin() + 150, fixture.energy.begin() + 170, 100.0f);
    std::fill (fixture.energy.begin() + 270, fixture.energy.begin() + 300, 100.0f);

    std::vector<BreathRegion> regions { { at (100), at (160), at (100), at (158), 1.0f, 0.5f },
                                        { at (200), at (300), at (200), at (290), 1.0f, 0.5f },
                                        { at (170), at (210), at (170), at (210), 1.0f, 0.5f } };
    // The first region is searched from frame 145 and meets the onset at 150. Backing off 17
    // frames gives 133, one short of the least core, so the end is held at 134. That cuts 26
    // frames, or 6656 samples, within the 8640 allowed; the second region's 47 frames would be
    // 12032, so it stays whole.
    fixture.trim (regions);

    EXPECT_EQ (regions[0].end, at (134)) << "onset at 150: back 2 + 15 frames, held at the least core of 34";
    EXPECT_EQ (regions[0].coreEnd, at (134));
    EXPECT_EQ (regions[1].end, at (300)) << "cutting 47 frames would pass the largest trim of 8640 samples";
    EXPECT_EQ (regions[2].end, at (210)) << "40 frames are too short to search";
}

TEST (BreathMapBuilder, LengthIsCappedAt086Seconds)
{
    // The second region is one sample too long. Its core starts at 140000, still before the new
    // end, so the cap moves the two ends and leaves the core's start.
    std::vector<BreathRegion> regions { { 1000, 1000 + 41280, 1000, 1000 + 41280, 1.0f, 0.5f },
                                        { 100000, 100000 + 41281, 140000, 141281, 1.0f, 0.5f } };
    capBreathLengths (regions, BreathAnalysisSettings::make (0.5f, 48000.0).longestRegionSamples);

    EXPECT_EQ (regions[0].end, 1000 + 41280) << "exactly 0.86 s stays";
    EXPECT_EQ (regions[1].end, 100000 + 41280);
    EXPECT_EQ (regions[1].coreEnd, 100000 + 41280);
    EXPECT_EQ (regions[1].coreStart, 140000);
}
