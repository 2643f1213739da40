#include <gtest/gtest.h>

#include "dsp/pitch/VocoderPitchShifter.h"

#include <fstream>
#include <string>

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
} // namespace

TEST (VocoderPitchShifter, IdleWorkerSleepsUntilItIsWokenOrStopped)
{
    const auto before = threadIds();
    if (before.isEmpty())
        GTEST_SKIP() << "the system does not list a process's threads";

    VocoderPitchShifter shifter;
    shifter.setUp (48000.0);
    shifter.startWorker();

    juce::StringArray started;
    for (const auto& id : threadIds())
        if (! before.contains (id))
            started.add (id);
    ASSERT_EQ (started.size(), 1);
    const auto worker = started[0];

    juce::Thread::sleep (50); // the worker goes to sleep
    const auto asleep = voluntarySwitches (worker);
    juce::Thread::sleep (300);
    EXPECT_EQ (voluntarySwitches (worker), asleep) << "the idle worker woke by itself";

    shifter.wake();
    juce::Thread::sleep (50);
    EXPECT_GT (voluntarySwitches (worker), asleep) << "a wake-up is seen";

    const auto stopStarted = juce::Time::getMillisecondCounterHiRes();
    shifter.stopWorker();
    EXPECT_FALSE (shifter.isWorkerRunning());
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - stopStarted, 1000.0) << "the stop wakes it";
}
