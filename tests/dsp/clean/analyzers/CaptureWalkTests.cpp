/*
 * Turns each run of CaptureWalk::walk into a short text and compares it with the expected one,
 * which shows the visited samples, the restarts between them and whether the walk finished. A walk
 * can end early through its visitor or through the stop request that the checkpoint polls.
 */
#include "dsp/clean/analyzers/CaptureWalk.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** What a walk did: 'r' for a restart, then the visited indices in runs, e.g. "0-4 r 5-9". */
std::string walked (int64_t length, std::vector<int64_t> restarts, int64_t stopAtVisit = -1, int64_t stopAtPoll = -1)
{
    std::atomic<float> progress { 0.0f };
    int64_t polls = 0;
    // Polls count from 0, so the default of -1 never matches and the walk is not stopped.
    const StopRequest stop = [&]
    { return polls++ == stopAtPoll; };
    AnalysisCheckpoint checkpoint (progress, stop);
    std::string text;
    int64_t runStart = -1, last = -1;
    const auto closeRun = [&]
    {
        // With no run open nothing is written, so a walk that visits no sample leaves only its
        // final word.
        if (runStart >= 0)
            text += std::to_string (runStart) + "-" + std::to_string (last) + " ";
        runStart = -1;
    };

    const bool finished = CaptureWalk::walk (
        length, std::move (restarts), checkpoint, [&]
        {
                                                 closeRun();
                                                 text += "r "; },
        [&] (int64_t s)
        {
                                                 // A restart does not reset last, so the indices must
                                                 // run on across it, starting from 0.
                                                 EXPECT_EQ (s, last + 1) << "in order, each once";
                                                 if (runStart < 0)
                                                     runStart = s;
                                                 last = s;
                                                 return s != stopAtVisit; });
    closeRun();
    return text + (finished ? "done" : "ended");
}
} // namespace

TEST (CaptureWalk, VisitsEverySampleRestartingAtEachJump)
{
    EXPECT_EQ (walked (10, {}), "0-9 done");
    EXPECT_EQ (walked (10, { 5 }), "0-4 r 5-9 done");
    EXPECT_EQ (walked (10, { 7, 0, 3, 3, 10, 25, -2 }), "0-2 r 3-6 r 7-9 done") << "any order; 0, repeats and points outside are no restarts";
    EXPECT_EQ (walked (0, { 5 }), "done");
    // Sample 6 is noted before the visitor returns false, so it still belongs to the run.
    EXPECT_EQ (walked (10, { 5 }, 6), "0-4 r 5-6 ended") << "a visit that returns false ends the walk";
}

TEST (CaptureWalk, AsksForAStopEvery4096Samples)
{
    EXPECT_EQ (walked (10000, {}, -1, 0), "ended") << "before the first sample";
    // Polls come before samples 0, 4096 and 8192; the third, number 2, stops the walk after 8191.
    // A length of 10000 brings no fourth poll, so the next case finishes.
    EXPECT_EQ (walked (10000, {}, -1, 2), "0-8191 ended");
    EXPECT_EQ (walked (10000, {}, -1, 3), "0-9999 done");
}
