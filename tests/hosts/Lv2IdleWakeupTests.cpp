#include <gtest/gtest.h>

#include "support/Lv2Description.h"
#include "support/MinimalLv2Host.h"

#include <set>

// An instance that is loaded but neither plays nor shows its editor should leave the threads it started asleep: its
// wrapper's message thread until a message arrives, the framework's timer thread (which wakes ten or more times a
// second by itself) without ticks of ours on top, its workers until they have work. Wake-ups are counted as the
// kernel counts them, by each thread's voluntary context switches, which a loaded machine does not raise.

namespace
{
std::set<juce::String> threadIds()
{
    std::set<juce::String> ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.insert (task.getFileName());
    return ids;
}

juce::int64 wakeUps (const juce::String& threadId)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/task/" + threadId + "/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("voluntary_ctxt_switches:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return 0; // the thread has ended
}

juce::int64 wakeUps (const std::set<juce::String>& threads)
{
    juce::int64 total = 0;
    for (const auto& id : threads)
        total += wakeUps (id);
    return total;
}
} // namespace

TEST (Lv2IdleWakeups, AnIdleInstanceWakesItsThreadsOnlyForWork)
{
    const auto before = threadIds();
    MinimalLv2Host host (Lv2Description::bundle());
    ASSERT_TRUE (host.loaded()) << "could not instantiate " << Lv2Description::bundle().getFullPathName();
    std::set<juce::String> started;
    for (const auto& id : threadIds())
        if (before.count (id) == 0)
            started.insert (id);
    ASSERT_FALSE (started.empty());

    // The housekeeping tick slows to its idle pace, twice a second, after its first ticks. With it the timer thread
    // wakes about 15 times a second; a tick every 50 ms would take it to about 70, and the message thread to 20.
    juce::Thread::sleep (700);
    const auto first = wakeUps (started);
    constexpr int seconds = 2, mostPerSecond = 40;
    juce::Thread::sleep (seconds * 1000);
    EXPECT_LE (wakeUps (started) - first, mostPerSecond * seconds)
        << "wake-ups of the " << started.size() << " threads an idle instance started, in " << seconds << " s";
}
