/*
 * Tests how frame energies become breath candidates, with short hand-written arrays.
 * scanBreathRuns finds runs of louder frames within gaps, breathCandidates drops unsuitable runs
 * and weights the others by shape, steadiness, contrast and length, and extendReleaseTails then
 * moves the ends over the fading frames. Run and region ends are exclusive.
 */
#include "dsp/clean/breath/BreathCandidates.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
// With every frame a gap, the energies alone decide where a run starts and ends.
std::vector<bool> allGaps (size_t n) { return std::vector<bool> (n, true); }

/** Frames with these energies and a breathiness score of 0.5 each. */
BreathFrames framesOf (const std::vector<float>& energy)
{
    // resizeFor takes a number of samples, hence the 256 per frame. It has to come before the
    // fill, which only reaches the scores that already exist.
    BreathFrames frames;
    frames.resizeFor ((int64_t) energy.size() * 256);
    frames.energy = energy;
    std::fill (frames.score.begin(), frames.score.end(), 0.5f);
    return frames;
}

/** Every run is a candidate length at the lowest rates, where the shortest candidate is one frame. */
BreathAnalysisSettings lowRate()
{
    // At 2000 Hz one frame already lasts 256 / 2000 = 0.128 s.
    auto settings = BreathAnalysisSettings::make (0.5f, 2000.0);
    EXPECT_EQ (settings.shortestCandidate, 1);
    settings.longestCandidate = 1000;
    return settings;
}
} // namespace

TEST (BreathCandidates, RunEndsOneFrameBeforeFourQuietFramesButOutlastsThree)
{
    struct Case
    {
        const char* what;
        std::vector<float> energy;
        std::vector<bool> gap;
        int64_t start, end, peak;
    };
    // In the first case the quiet frames begin at 3 and the run ends at 2, so the loud frame 2 is
    // lost; the runs cut by a non-gap frame or by the end of the data keep their last loud frame.
    // Of equal peaks the first is reported, as with frames 6 and 7 in the second case.
    const Case cases[] {
        { "four quiet gap frames end it one frame before the first of them", { 2, 3, 2, 0, 0, 0, 0, 2 }, allGaps (8), 0, 2, 1 },
        { "three quiet frames and a loud one go on to the end", { 2, 2, 0, 0, 0, 2, 4, 4 }, allGaps (8), 0, 8, 6 },
        { "a non-gap frame ends it before the quiet frames that led to it",
          { 0, 2, 2, 0, 5, 5 },
          { true, true, true, true, false, true },
          1,
          3,
          1 },
        { "the end of the frames ends it before its quiet tail", { 0, 0, 2, 2, 0, 0 }, allGaps (6), 2, 4, 2 },
    };

    for (const auto& c : cases)
    {
        // Only the first run is checked, as louder frames after it, such as frame 7 in the first
        // case, may start another.
        const auto runs = scanBreathRuns (c.energy, c.gap, 1.0f);
        ASSERT_FALSE (runs.empty()) << c.what;
        EXPECT_EQ (runs[0].startFrame, c.start) << c.what;
        EXPECT_EQ (runs[0].endFrame, c.end) << c.what;
        EXPECT_EQ (runs[0].peakFrame, c.peak) << c.what;
    }

    EXPECT_TRUE (scanBreathRuns ({ 2, 2 }, { false, false }, 1.0f).empty()) << "only gap frames start a run";
}

TEST (BreathCandidates, OneFrameCandidatesAtEitherEndReadOnlyTheirOwnFrame)
{
    // At low rates a candidate may be a single frame; its edge windows stay inside it and inside the arrays.
    const auto settings = lowRate();
    // One run begins at the first array element and the other ends at the last, so a window
    // reaching one frame too far on either side would leave the array.
    for (const auto& [energy, run] : { std::pair { std::vector<float> { 2.0f, 0.0f }, BreathRun { 0, 1, 0, 2.0f } },
                                       std::pair { std::vector<float> { 0.0f, 2.0f }, BreathRun { 1, 2, 1, 2.0f } } })
    {
        const auto candidates = breathCandidates ({ run }, framesOf (energy), settings, 0.1f);
        ASSERT_EQ (candidates.size(), 1u);
        // Peak in the middle (0.5), head and tail the peak itself: shape 1, no spread (steadiness 1), contrast
        // (20 - 3.5) / 26.5; confidence 0.45 + 0.35 x 0.5 + 0.1 x 0.6226 + 0.1.
        EXPECT_NEAR (candidates[0].weight, 0.45f + 0.175f + 0.1f * (16.5f / 26.5f) + 0.1f, 1.0e-5f);
        // With a length of one frame the weight equals the confidence, here about 0.787.
        EXPECT_EQ (candidates[0].lenFrames, 1);
        EXPECT_EQ (candidates[0].breathProb, -1.0f);
        EXPECT_EQ (candidates[0].isProbe, 0);
    }
}

TEST (BreathCandidates, PeakPlaceLengthAndSpreadDecide)
{
    const auto settings = lowRate();
    const auto confidenceOf = [&] (const std::vector<float>& energy)
    {
        // The threshold of 0.5 lies below every energy used here, so all eight frames form one run
        // and only its shape makes the difference.
        const auto runs = scanBreathRuns (energy, allGaps (energy.size()), 0.5f);
        const auto candidates = breathCandidates (runs, framesOf (energy), settings, 0.1f);
        // The weight is the confidence times the length, so the division recovers the confidence;
        // -1 stands for a run that gave no candidate.
        return candidates.empty() ? -1.0f : candidates[0].weight / (float) candidates[0].lenFrames;
    };

    const auto swell = confidenceOf ({ 1, 2, 3, 4, 3, 2, 1, 1 });
    EXPECT_GT (swell, 0.7f) << "a swell with its peak inside and low edges";
    EXPECT_LT (confidenceOf ({ 4, 4, 5, 3, 3, 3, 3, 3 }), swell - 0.2f) << "starting near full level, peaking early";
    EXPECT_EQ (confidenceOf ({ 4, 3, 3, 3, 3, 3, 3, 3 }), -1.0f) << "its peak at the very start";
    EXPECT_EQ (confidenceOf ({ 1, 1, 1, 1, 1, 1, 1, 4 }), -1.0f) << "its peak at the very end: shape under 0.1";
    // The mean is 4.6 and the standard deviation about 9.6, roughly twice the mean.
    EXPECT_EQ (confidenceOf ({ 1, 1, 30, 1, 1, 1, 1, 1 }), -1.0f) << "too uneven (spread over 0.85 of the mean)";

    auto fewer = lowRate();
    // The energies are those of the swell accepted above, so only the length of eight frames can
    // drop them.
    fewer.shortestCandidate = 9;
    const std::vector<float> eight { 1, 2, 3, 4, 3, 2, 1, 1 };
    EXPECT_TRUE (breathCandidates (scanBreathRuns (eight, allGaps (8), 0.5f), framesOf (eight), fewer, 0.1f).empty()) << "too short";
}

TEST (BreathCandidates, ReleaseTailFollowsTheFadingGapFrames)
{
    BreathLevels levels;
    levels.noiseFloor = 0.01f;
    // The ceiling for a tail is 0.28 * 10 = 2.8, so the 2.9 in the last case is just too loud.
    levels.speechLevel = 10.0f;

    struct Case
    {
        const char* what;
        std::vector<float> energy;
        std::vector<bool> gap;
        int64_t end;
    };
    // In the first case frames 2 to 4 are added and 0.005 at frame 5 is under the floor, so the
    // 0.3 behind it is not reached. In the third the least energy is 0.1, and 0.6 exceeds five
    // times that.
    const Case cases[] {
        { "fading gap frames down to the floor", { 2, 2, 1, 0.5f, 0.2f, 0.005f, 0.3f }, allGaps (7), 5 },
        { "a non-gap frame stops it", { 2, 2, 1, 0.5f, 0.2f }, { true, true, true, false, true }, 3 },
        { "a jump to five times the least so far stops it", { 2, 2, 0.5f, 0.1f, 0.6f }, allGaps (5), 4 },
        { "louder than 0.28 of the speech stops it", { 2, 2, 2.9f }, allGaps (3), 2 },
    };

    for (const auto& c : cases)
    {
        std::vector<RawRegion> candidates { { 0, 2, 1.5f, 2, -1.0f, 0 } };
        extendReleaseTails (candidates, c.energy, c.gap, levels);
        EXPECT_EQ (candidates[0].endFrame, c.end) << c.what;
        EXPECT_EQ (candidates[0].lenFrames, c.end) << c.what;
        // The tail lengthens the region without adding weight, so from here on weight divided by
        // length is no longer the confidence.
        EXPECT_EQ (candidates[0].weight, 1.5f) << c.what;
    }

    std::vector<RawRegion> far { { 0, 2, 1.0f, 2, -1.0f, 0 } };
    // A steady 1.0 is above the floor, below 2.8 and without a jump, so only the limit ends the
    // tail, at 2 + 25 = 27.
    extendReleaseTails (far, std::vector<float> (40, 1.0f), allGaps (40), levels);
    EXPECT_EQ (far[0].endFrame, 27) << "at most 25 frames";
}
