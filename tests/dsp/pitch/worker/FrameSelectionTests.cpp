/*
 * Simulates windows that slide over a stream one chunk at a time and checks which 5 ms frames a
 * selection takes from each. The times handed in count from the window's start, so the helper
 * turns what is kept back into stream samples and gathers a whole run for the checks. The
 * selection carries the number of its next frame from window to window, so one object has to serve
 * the windows in order.
 */
#include "dsp/pitch/worker/FrameSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The windows the worker analyses: a new one every chunk, F0 frames every 5 ms from each window's start, the last
// quarter of each window left to later windows.

namespace
{
struct Windows
{
    int rate, window, chunk, tail, frameCount;
};

struct Run
{
    std::vector<double> positions; // stream samples of the frames taken, in order
    std::vector<int> perWindow;
    bool pastTail = false;
    double largestF0Offset = 0.0; // seconds between a frame and the F0 frame it started from
};

Run selectOver (const Windows& w, int windows)
{
    std::vector<double> times ((size_t) w.frameCount), f0 ((size_t) w.frameCount);
    // At 44.1 kHz frame 1 lies at 220.5 samples and is rounded to 221, so these times can be half
    // a sample off the exact 5 ms grid.
    for (int l = 0; l < w.frameCount; ++l)
    {
        times[(size_t) l] = std::llround (w.rate * l * 0.005) / (double) w.rate; // the frames' sample positions
        f0[(size_t) l] = 100.0 + l;                                              // tells which frame was used
    }

    FrameSelection selection { w.rate, 0.005, 13, 0 };
    std::vector<double> keptTimes (13), keptF0 (13);
    Run run;
    for (int k = 0; k < windows; ++k)
    {
        const long long total = w.window + (long long) k * w.chunk;
        const long long windowStart = total - w.window;
        const int kept = selection.keep (times.data(), f0.data(), w.frameCount, windowStart, total - w.tail, keptTimes.data(), keptF0.data());
        run.perWindow.push_back (kept);
        for (int i = 0; i < kept; ++i)
        {
            const double position = (double) windowStart + keptTimes[(size_t) i] * w.rate;
            run.pastTail = run.pastTail || position > (double) (total - w.tail);
            run.positions.push_back (position);
            // Undoes the tagging: a kept F0 of 107 came from F0 frame 7, whose time is compared
            // with that of the frame taken.
            const double f0Time = times[(size_t) (keptF0[(size_t) i] - 100.0)];
            run.largestF0Offset = std::max (run.largestF0Offset, std::abs (f0Time - keptTimes[(size_t) i]));
        }
    }
    return run;
}
} // namespace

TEST (FrameSelection, OverlappingWindowsHandEveryFrameOnceOnTheStreamsOwnGrid)
{
    const Windows cases[] = {
        { 44100, 8192, 1105, 2048, 38 }, // 220.5 samples per frame: the windows' grids drift against the stream's
        { 48000, 8192, 1200, 2048, 35 },
        { 96000, 16384, 2400, 4096, 35 },
    };

    for (const auto& w : cases)
    {
        // At 44.1 kHz the first window allows frames up to sample 6144, which is 28 of them, but
        // gives 13. The second allows 33 and brings the total to 26. The third allows 38, so 12
        // more clear the backlog, and from then on a chunk brings 1105 / 220.5, about 5 frames.
        const auto run = selectOver (w, 400);
        const double samplesPerFrame = w.rate * 0.005;

        EXPECT_EQ (run.perWindow[0], 13) << w.rate << ": the first window gives the most it may, from its start";
        for (const int kept : run.perWindow)
            EXPECT_LE (kept, 13) << w.rate;
        EXPECT_LE (run.perWindow.back(), 6) << w.rate << ": caught up, about five new frames per chunk";
        EXPECT_FALSE (run.pastTail) << w.rate << ": frames in a window's last quarter wait for a later window";

        for (size_t n = 0; n < run.positions.size(); ++n)
            ASSERT_NEAR (run.positions[n], n * samplesPerFrame, 1.0e-6) << w.rate << ": frame " << n << " at its own time, once";

        const double lastAllowed = w.window + 399.0 * w.chunk - w.tail;
        EXPECT_GT (run.positions.back(), lastAllowed - samplesPerFrame) << w.rate << ": the frames reach the window's tail";
        // The nearest F0 frame is at most half a period away; the extra sample leaves room for
        // times rounded to whole samples.
        EXPECT_LE (run.largestF0Offset, 0.5 * 0.005 + 1.0 / w.rate) << w.rate << ": each starts from the nearest F0 frame";
    }
}

TEST (FrameSelection, AWindowWhoseAllowedPartHoldsNoNewFrameTakesNothing)
{
    const double times[] = { 0.0, 0.005, 0.010 };
    const double f0[] = { 100.0, 110.0, 120.0 };
    double keptTimes[3], keptF0[3];

    FrameSelection selection { 44100, 0.005, 13, 5 };
    EXPECT_EQ (selection.keep (times, f0, 3, 0, 1000, keptTimes, keptF0), 0) << "frame 5 lies at 1102.5";
    EXPECT_EQ (selection.nextFrame, 5);

    // Frames 0 and 1 lie at samples 0 and 220.5; frame 2, at 441, is past the limit of 300.
    FrameSelection fresh { 44100, 0.005, 13, 0 };
    EXPECT_EQ (fresh.keep (times, f0, 3, 0, 300, keptTimes, keptF0), 2);
    EXPECT_EQ (keptF0[1], 110.0);
    EXPECT_EQ (fresh.nextFrame, 2);
}
