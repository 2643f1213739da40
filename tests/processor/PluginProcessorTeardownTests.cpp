#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/MessageLoopTurns.h"

#include <thread>

namespace
{
// A worker that stands in for an analysis: it polls its exit flag and notes that it ended by itself.
class PollingWorker final : public juce::Thread
{
public:
    PollingWorker (std::atomic<bool>& endedCleanlyToSet, int pollMs)
        : juce::Thread ("TestWorker"), endedCleanly (endedCleanlyToSet), pollIntervalMs (pollMs) {}

    void run() override
    {
        while (! threadShouldExit())
            wait (pollIntervalMs);
        juce::Thread::sleep (20); // some clean-up after being asked to exit
        endedCleanly = true;
    }

private:
    std::atomic<bool>& endedCleanly;
    int pollIntervalMs;
};

// A host whose change callback takes its time: the processor's tick calls it when it reports a new latency. It notes
// whether the processor had been destroyed by the time the callback returned into the tick.
class SlowHost final : public juce::AudioProcessorListener
{
public:
    explicit SlowHost (const std::atomic<bool>& destroyedToWatch) : destroyed (destroyedToWatch) {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        ++calls;
        called.signal();
        juce::Thread::sleep (150);
        destroyedWhileTheTickRan = destroyedWhileTheTickRan || destroyed.load();
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    std::atomic<int> calls { 0 };
    std::atomic<bool> destroyedWhileTheTickRan { false };
    juce::WaitableEvent called;

private:
    const std::atomic<bool>& destroyed;
};
} // namespace

TEST (ProcessorTeardown, DeletingWhileWorkersRunWaitsForThemToEnd)
{
    std::atomic<bool> roomEnded { false }, breathEnded { false };
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->roomWorker = std::make_unique<PollingWorker> (roomEnded, 1000);
    processor->breathWorker = std::make_unique<PollingWorker> (breathEnded, 5);
    processor->roomWorker->startThread();
    processor->breathWorker->startThread();

    processor.reset();
    EXPECT_TRUE (roomEnded.load()) << "a worker waiting on its event is woken and ends by itself";
    EXPECT_TRUE (breathEnded.load());
}

TEST (ProcessorTeardown, DestroyingOnAHostThreadWaitsForATickUnderWayAndNoTickStartsAfter)
{
    // The LV2 wrapper destroys the processor on the host's thread while its own message thread runs the ticks.
    std::atomic<bool> destroyed { false };
    SlowHost host (destroyed);
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->addListener (&host);
    processor->pendingHostLatency.store (processor->reportedHostLatency.load() + 64); // the next tick reports it

    std::thread hostThread (
        [&]
        {
            host.called.wait (10000);
            processor.reset();
            destroyed = true;
        });
    EXPECT_TRUE (turnMessageLoopUntil ([&]
                                       { return destroyed.load(); },
                                       20000));
    hostThread.join();
    turnMessageLoopUntil ([]
                          { return false; },
                          150); // a tick that started now would reach the destroyed processor

    EXPECT_EQ (host.calls.load(), 1);
    EXPECT_FALSE (host.destroyedWhileTheTickRan.load()) << "the processor went while its tick ran";
}
