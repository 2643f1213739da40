#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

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
