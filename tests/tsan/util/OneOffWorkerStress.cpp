// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): the editor's side starts short pieces of work
// and polls for their end without waiting, as the EQ cleanup detection is handed over, while a host's preparation on
// a third thread stops the work and changes what it reads. Any data race fails the run; a result that is not the
// last work's whole result, or a work that saw half a preparation, fails the test.

#include "util/OneOffWorker.h"

#include "tsan/support/WorkShares.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
/** What the work reads (the preparation changes it) and what it writes (the editor reads it): plain fields. */
struct Stage
{
    double rate = 48000.0;
    double halfRate = 24000.0;

    int resultRound = 0;
    std::array<double, 32> resultValues {};
};

/** One piece of work: checks that the preparation it read was whole, then writes a result belonging to its round. */
void detect (Stage& stage, int round, std::atomic<int>& tornPreparations)
{
    if (stage.halfRate * 2.0 != stage.rate)
        tornPreparations.fetch_add (1);
    for (size_t i = 0; i < stage.resultValues.size(); ++i)
        stage.resultValues[i] = round * 100.0 + (double) i;
    stage.resultRound = round;
}

bool resultBelongsTo (const Stage& stage, int round)
{
    for (size_t i = 0; i < stage.resultValues.size(); ++i)
        if (stage.resultValues[i] != round * 100.0 + (double) i)
            return false;
    return stage.resultRound == round;
}
} // namespace

TEST (OneOffWorkerStress, TheEditorSeesTheWholeResultOnceThePollSaysTheWorkEnded)
{
    OneOffWorker worker;
    Stage stage;
    std::atomic<int> torn { 0 };
    int wrongResults = 0;

    for (int round = 1; round <= 400; ++round)
    {
        ASSERT_TRUE (worker.start ([&stage, &torn, round]
                                   { detect (stage, round, torn); }));
        while (worker.isRunning())
            std::this_thread::yield();
        wrongResults += resultBelongsTo (stage, round) ? 0 : 1;
    }

    EXPECT_EQ (wrongResults, 0);
    EXPECT_EQ (torn.load(), 0);
}

TEST (OneOffWorkerStress, APreparationOnAnotherThreadNeverMeetsARunningWork)
{
    OneOffWorker worker;
    Stage stage;
    std::atomic<int> torn { 0 };
    std::atomic<bool> stopping { false };
    std::atomic<int64_t> detections { 0 }, preparations { 0 };
    int wrongResults = 0;

    std::thread host (
        [&]
        {
            for (int n = 0; ! stopping.load(); ++n)
            {
                const auto heldOff = worker.stopAndHoldOff();
                stage.rate = n % 2 == 0 ? 96000.0 : 44100.0;
                stage.halfRate = stage.rate / 2.0;
                preparations.fetch_add (1);
            }
        });

    std::thread editor (
        [&]
        {
            for (int round = 1; ! stopping.load(); ++round)
            {
                if (! worker.start ([&stage, &torn, round]
                                    { detect (stage, round, torn); }))
                    continue;
                while (worker.isRunning())
                    std::this_thread::yield();
                wrongResults += resultBelongsTo (stage, round) ? 0 : 1;
                detections.fetch_add (1);
            }
        });

    const bool progressed = WorkShares::waitFor (std::chrono::milliseconds (300), { { detections, 200 }, { preparations, 200 } });
    stopping.store (true);
    host.join();
    editor.join();

    EXPECT_TRUE (progressed) << "both sides keep making progress: a start never waits for ever on a preparation";
    EXPECT_EQ (wrongResults, 0);
    EXPECT_EQ (torn.load(), 0) << "no work runs while a preparation changes what it reads";
}
