/*
 * Tests three sources of extra breath candidates: runs of low energy within the gaps, windows of
 * six lengths slid over the frames, and dense probes at a fixed spacing. A frames fixture is
 * shaped with stretches of energy, its inputs go to the function under test, and the candidates
 * appended to the list are compared as spans whose end frame is left out. At 2560 Hz the windows
 * are few enough to count by hand.
 */
#include "BreathFramesFixture.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
constexpr float breathy = 0.005f; // over the recall threshold (0.00112) and well under the speech level
constexpr float hushed = 0.0005f; // in a gap, but under the recall threshold

std::vector<std::pair<int64_t, int64_t>> spansOf (const std::vector<RawRegion>& candidates, size_t from = 0)
{
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (auto i = from; i < candidates.size(); ++i)
        spans.emplace_back (candidates[i].startFrame, candidates[i].endFrame);
    return spans;
}
} // namespace

TEST (BreathProbes, RecallRunsEndBeforeTheirMisses)
{
    // At 44.1 kHz a run needs 16 to 207 frames.
    struct Case
    {
        const char* what;
        int64_t numFrames;
        // A plain function pointer accepts a lambda only if it captures nothing, so a shape takes
        // its values from literals and constants.
        void (*shape) (BreathFramesFixture&);
        std::pair<int64_t, int64_t> expected;
    };
    // A run's end is the frame that stops it less the misses pending there: 32 - 2 = 30, or 50 - 2
    // = 48. The fifth miss counts itself, so 34 - 5 = 29 and the breathy frame 29 is left out too.
    // A breathy frame clears the count; otherwise the third run would end at 36 instead of 40.
    const Case cases[] = {
        { "a fifth miss at frame 34 ends it at 29", 60, [] (BreathFramesFixture& x)
          { x.set (10, 30, breathy).set (30, 40, hushed); },
          { 10, 29 } },
        { "a frame outside the gaps after two misses ends it at 30", 60, [] (BreathFramesFixture& x)
          { x.set (10, 30, breathy).set (30, 32, hushed).set (32, 40, 0.05f, false); },
          { 10, 30 } },
        { "four misses are forgiven", 60, [] (BreathFramesFixture& x)
          { x.set (10, 30, breathy).set (30, 34, hushed).set (34, 40, breathy); },
          { 10, 40 } },
        { "a frame over 0.58 of the speech level is a miss", 60, [] (BreathFramesFixture& x)
          { x.set (10, 30, breathy).set (30, 31, 0.07f).set (31, 40, 0.05f, false); },
          { 10, 30 } },
        { "a run still going at the end ends there, less its misses", 50, [] (BreathFramesFixture& x)
          { x.set (20, 48, breathy).set (48, 50, hushed); },
          { 20, 48 } },
    };

    for (const auto& c : cases)
    {
        BreathFramesFixture fixture (c.numFrames, 44100.0);
        c.shape (fixture);
        std::vector<RawRegion> candidates;
        const auto recall = addLowEnergyRecallRuns (candidates, fixture.inputs());

        ASSERT_EQ (recall.added, 1) << c.what;
        EXPECT_EQ (spansOf (candidates)[0], c.expected) << c.what;
        EXPECT_FLOAT_EQ (recall.threshold, 1.12f * 0.001f);
        // Recall runs enter the list as probes, so the map builder's guard against early probes
        // applies to them.
        const auto& probe = candidates[0];
        EXPECT_EQ (probe.isProbe, 1);
        EXPECT_EQ (probe.breathProb, -1.0f);
        EXPECT_EQ (probe.lenFrames, probe.endFrame - probe.startFrame);
        EXPECT_GT (probe.weight, 0.0f);
    }
}

TEST (BreathProbes, RecallRunsAreRefusedWhenTooShortTooLoudOrAlreadyCovered)
{
    BreathFramesFixture shortRun (60, 44100.0);
    shortRun.set (10, 25, breathy); // 15 frames, one short
    std::vector<RawRegion> none;
    EXPECT_EQ (addLowEnergyRecallRuns (none, shortRun.inputs()).added, 0);

    BreathFramesFixture loudRun (60, 44100.0);
    loudRun.set (10, 40, 0.04f); // each frame under 0.58, the mean over 0.3 of the speech level
    EXPECT_EQ (addLowEnergyRecallRuns (none, loudRun.inputs()).added, 0);

    // The span [10, 30) against a candidate [0, end): a shorter of 20 frames needs an overlap of 16 to refuse.
    for (const auto& [end, admitted] : { std::pair { 26, false }, std::pair { 25, true } })
    {
        BreathFramesFixture fixture (60, 44100.0);
        fixture.set (10, 30, breathy).set (30, 40, 0.05f, false);
        // An end of 26 overlaps [10, 30) by 16 frames and an end of 25 by 15, which is 0.8 and
        // 0.75 of the shorter span; 0.8 already refuses.
        std::vector<RawRegion> candidates { { 0, end, 10.0f, end, -1.0f, 0 } };
        EXPECT_EQ (addLowEnergyRecallRuns (candidates, fixture.inputs()).added, admitted ? 1 : 0) << "candidate ending at " << end;
    }
}

TEST (BreathProbes, ProbeWindowsStayInsideTheFrames)
{
    // At 2560 Hz the six lengths are 10, 14, 18, 24, 28 and 34 frames, 3 frames apart.
    for (const auto& [numFrames, windows] : { std::pair { 10, 0 }, std::pair { 13, 1 }, std::pair { 14, 2 }, std::pair { 15, 3 } })
    {
        BreathFramesFixture fixture (numFrames, 2560.0);
        fixture.set (0, numFrames, 0.01f);
        std::vector<RawRegion> candidates;
        const auto probes = addMultiScaleProbes (candidates, fixture.inputs());

        // A window's end must stay below the frame count. With 13 frames the window at 0 ends at
        // 10, but the next would end at 13, so one fits. With 15 there are two of length 10, at 0
        // and 3, and one of length 14.
        EXPECT_EQ (probes.kept, windows) << numFrames << " frames";
        EXPECT_EQ (probes.added, windows) << numFrames << " frames";
        for (const auto& c : candidates)
        {
            EXPECT_LT (c.endFrame, numFrames);
            EXPECT_EQ (c.isProbe, 1);
            EXPECT_EQ (c.lenFrames, c.endFrame - c.startFrame);
        }
    }
}

TEST (BreathProbes, ProbeWindowsKeepClearOfOrdinaryCandidatesAndStopAt3500)
{
    BreathFramesFixture fixture (2000, 2560.0);
    fixture.set (0, 2000, 0.01f);
    std::vector<RawRegion> candidates;
    const auto probes = addMultiScaleProbes (candidates, fixture.inputs());
    // Six lengths at about 660 starts apiece give up to 3960 windows, so kept counts on past the
    // limit at which the list stops. The windows overlap heavily and are added all the same:
    // probes do not shut one another out.
    EXPECT_GT (probes.kept, 3500);
    EXPECT_EQ (probes.added, 3500);
    EXPECT_EQ (candidates.size(), 3500u);

    // An ordinary candidate over the only window covers it; a probe over it does not.
    BreathFramesFixture small (13, 2560.0);
    small.set (0, 13, 0.01f);
    for (const auto isProbe : { 0, 1 })
    {
        std::vector<RawRegion> list { { 0, 10, 10.0f, 10, -1.0f, (uint8_t) isProbe } };
        EXPECT_EQ (addMultiScaleProbes (list, small.inputs()).added, isProbe) << "isProbe " << isProbe;
    }

    // Windows whose levels cannot hold a breath are not kept.
    BreathFramesFixture loud (15, 2560.0);
    loud.set (0, 15, 0.2f);
    EXPECT_EQ (addMultiScaleProbes (candidates, loud.inputs()).kept, 0);
}

TEST (BreathProbes, DenseProbesEvery20MsNeedMoreFramesThanTheirLength)
{
    // At 2560 Hz a dense probe is 28 frames long, 2 frames apart.
    for (const auto& [numFrames, probes] : { std::pair { 20, 0 }, std::pair { 28, 0 }, std::pair { 29, 1 }, std::pair { 31, 2 }, std::pair { 32, 2 } })
    {
        BreathFramesFixture fixture (numFrames, 2560.0);
        std::vector<RawRegion> candidates;
        // Starts at 0 and 2 end at 28 and 30. A third would end at 32, which is still refused when
        // there are just 32 frames.
        EXPECT_EQ (addDenseProbes (candidates, fixture.inputs()), probes) << numFrames << " frames";
        for (size_t k = 0; k < candidates.size(); ++k)
            EXPECT_EQ (spansOf (candidates)[k], (std::pair<int64_t, int64_t> { 2 * (int64_t) k, 2 * (int64_t) k + 28 }));
        for (const auto& c : candidates)
            EXPECT_FLOAT_EQ (c.weight / (float) c.lenFrames, 0.72f);
    }

    // At 48 kHz: 135 frames every 4.
    BreathFramesFixture fixture (200, 48000.0);
    std::vector<RawRegion> candidates;
    // Starts 0, 4 and so on to 64 make 17. The last ends at 199; the next would end at 203, past
    // the 200 frames.
    EXPECT_EQ (addDenseProbes (candidates, fixture.inputs()), 17);
    EXPECT_EQ (candidates.back().endFrame, 16 * 4 + 135);
}
