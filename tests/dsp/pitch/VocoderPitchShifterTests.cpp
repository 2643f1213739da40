#include "dsp/pitch/VocoderPitchShifter.h"
#include "dsp/pitch/worker/WorkerDrive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** The identifiers of this process's threads; empty where the system does not list them. */
juce::StringArray threadIds()
{
    juce::StringArray ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.add (task.getFileName());
    return ids;
}

/** Every sleep of a thread that ends in a wake-up is one voluntary context switch. */
long voluntarySwitches (const juce::String& threadId)
{
    std::ifstream status ("/proc/self/task/" + threadId.toStdString() + "/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stol (line.substr (line.find (':') + 1));
    return -1;
}

/** A thread asleep: its state in the system's thread list is S (waiting for an event). */
bool isAsleep (const juce::String& threadId)
{
    const auto stat = juce::File ("/proc/self/task/" + threadId + "/stat").loadFileAsString();
    return stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('S');
}

/** Whether the condition comes true within a minute, however busy the machine (checked every millisecond). */
template <typename Condition>
bool waitFor (Condition&& condition)
{
    for (int ms = 0; ms < 60000; ++ms)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return false;
}

/** Waits until the worker has consumed every pushed sample and left its chunk (its input position moves before an
    analysis: the busy flag is read after it). */
bool waitUntilWorkedOn (const VocoderPitchShifter& shifter)
{
    return waitFor ([&]
                    { return shifter.inputRing.readPos.load() == shifter.inputRing.writePos.load() && ! shifter.busy.load(); });
}
} // namespace

TEST (VocoderPitchShifter, TheWorkerThreadAndTheOfflinePathGiveTheSameOutput)
{
    const double rate = 44100.0;
    const int block = 512;
    const auto input = WorkerDrive::voice (190.0, rate, 1.0, { 5.0, 40.0 });

    VocoderPitchShifter threaded, offline;
    for (auto* shifter : { &threaded, &offline })
    {
        shifter->setUp (rate);
        shifter->setVoiceRatios (0, 0.7f, 1.1f);
    }
    threaded.startWorker();
    offline.workerEnabled = false; // the host renders offline: the calling thread runs the chunks

    std::vector<float> fromThread (input.size()), fromOffline (input.size());
    for (size_t start = 0; start + block <= input.size(); start += block)
    {
        threaded.pushInput (input.data() + start, block);
        threaded.workOnInput();
        ASSERT_TRUE (waitUntilWorkedOn (threaded));
        threaded.readVoice (0, fromThread.data() + start, block);

        offline.pushInput (input.data() + start, block);
        offline.workOnInput();
        offline.readVoice (0, fromOffline.data() + start, block);
    }

    EXPECT_EQ (fromThread, fromOffline);
    EXPECT_GT (*std::max_element (fromOffline.begin(), fromOffline.end()), 0.05f) << "a voice came out";
}

TEST (VocoderPitchShifter, TheIdleWorkerSleepsUntilItIsWokenAndAStopEndsItsBacklogEarly)
{
    const auto before = threadIds();
    if (before.isEmpty())
        GTEST_SKIP() << "the system does not list a process's threads";

    VocoderPitchShifter shifter;
    shifter.setUp (44100.0);
    shifter.startWorker();

    juce::StringArray started;
    for (const auto& id : threadIds())
        if (! before.contains (id))
            started.add (id);
    ASSERT_EQ (started.size(), 1);
    const auto worker = started[0];

    // Counted, not timed: the worker is first seen asleep (a busy machine may take a while to get it there), then its
    // sleeps that ended are counted while nothing wakes it and until a wake-up is seen.
    ASSERT_TRUE (waitFor ([&]
                          { return isAsleep (worker); }));
    const auto asleep = voluntarySwitches (worker);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (voluntarySwitches (worker), asleep) << "the idle worker woke by itself";

    shifter.workOnInput();
    EXPECT_TRUE (waitFor ([&]
                          { return voluntarySwitches (worker) > asleep; }))
        << "a wake-up is seen";

    // A full input ring is about 25 analyses of work; a stop ends it after the one under way (or, when the stop comes
    // between two, after the next): the input read since the stop was asked is at most two analyses' chunks.
    const auto input = WorkerDrive::voice (200.0, 44100.0, 1.0);
    shifter.pushInput (input.data(), (int) input.size());
    shifter.workOnInput();
    while (shifter.inputRing.readPos.load() == 0)
        std::this_thread::yield();

    const auto readBeforeStop = shifter.inputRing.readPos.load();
    shifter.stopWorker();

    EXPECT_FALSE (shifter.isWorkerRunning());
    EXPECT_LE (shifter.inputRing.readPos.load() - readBeforeStop, 2 * shifter.chunkSize);
    EXPECT_LT (shifter.inputRing.readPos.load(), shifter.inputRing.writePos.load()) << "the backlog was left";
}