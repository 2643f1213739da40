#include <gtest/gtest.h>

#include "support/Lv2Description.h"
#include "support/MinimalLv2Host.h"

#include <iterator>
#include <set>
#include <vector>

// An instance that is loaded but neither plays nor shows its editor should leave the threads it started asleep: its
// wrapper's message thread until a message arrives, the framework's timer thread (which wakes ten or more times a
// second by itself) without ticks of ours on top, its workers until they have work. Wake-ups are counted as the
// kernel counts them, by each thread's voluntary context switches, which a loaded machine does not raise.

namespace
{
using ThreadIds = std::set<int>; // in the order the kernel gave them out

ThreadIds threadIds()
{
    ThreadIds ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.insert (task.getFileName().getIntValue());
    return ids;
}

juce::int64 wakeUps (int threadId)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/task/" + juce::String (threadId) + "/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("voluntary_ctxt_switches:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return 0; // the thread has ended
}

juce::int64 wakeUps (const ThreadIds& threads)
{
    juce::int64 total = 0;
    for (auto id : threads)
        total += wakeUps (id);
    return total;
}
} // namespace

TEST (Lv2IdleWakeups, AnIdleInstanceWakesItsThreadsOnlyForWork)
{
    const auto before = threadIds();
    MinimalLv2Host host (Lv2Description::bundle());
    ASSERT_TRUE (host.loaded()) << "could not instantiate " << Lv2Description::bundle().getFullPathName();
    ThreadIds started;
    for (auto id : threadIds())
        if (before.count (id) == 0)
            started.insert (id);
    ASSERT_FALSE (started.empty());
    // The wrapper starts its message thread before it makes the processor, whose timer starts the timer thread.
    const ThreadIds messageThread { *started.begin() }, others (std::next (started.begin()), started.end());

    // The housekeeping tick slows to its idle pace, twice a second, after its first ticks. With it the message thread
    // wakes about twice a second and the timer thread 10 to 25 times; a tick every 50 ms would take them to 20 and 70.
    struct Sleepers
    {
        const char* what;
        const ThreadIds& threads;
        int mostPerSecond;
    };
    const Sleepers sleepers[] { { "the message thread", messageThread, 10 }, { "the other threads", others, 40 } };
    juce::Thread::sleep (700);
    std::vector<juce::int64> first;
    for (const auto& sleeper : sleepers)
        first.push_back (wakeUps (sleeper.threads));
    constexpr int seconds = 2;
    juce::Thread::sleep (seconds * 1000);
    for (size_t i = 0; i < std::size (sleepers); ++i)
        EXPECT_LE (wakeUps (sleepers[i].threads) - first[i], sleepers[i].mostPerSecond * seconds)
            << "wake-ups of " << sleepers[i].what << " (" << sleepers[i].threads.size() << ") of an idle instance in "
            << seconds << " s";
}
