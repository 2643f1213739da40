// Built into its own executable with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/EqStage.h"
#include "realtime/support/AllocationCounter.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using HostSettings::blockSize;

/** Captures `count` blocks of noise with the given channel count; returns the allocations the audio thread made. */
std::size_t captureBlocks (EqStage& stage, int count, int channels)
{
    // Made before the counter, so the buffer's own memory is not counted. The same noise is
    // captured each time; only the number of samples matters to the callers.
    auto audio = Signals::noise (5, channels, blockSize, 0.3f);
    ScopedAllocationCount allocations;
    for (int n = 0; n < count; ++n)
        stage.captureToRingBuffer (audio);
    return allocations.count();
}

/** Holds a spin lock on a thread of its own from construction until destruction, five seconds at most. */
class LockHolder
{
public:
    // Returns only once the thread has the spin lock, so a caller can rely on it being held from
    // the next statement on. The predicate also covers a thread that reported before the wait
    // began.
    explicit LockHolder (juce::SpinLock& lock) : thread ([this, &lock]
                                                         { hold (lock); })
    {
        std::unique_lock<std::mutex> guard (mutex);
        changed.wait (guard, [this]
                      { return held; });
    }

    ~LockHolder()
    {
        {
            // The flag is set under the mutex, so the change cannot slip in between the holder's
            // check of the predicate and its going to sleep, which would leave it waiting for the
            // full five seconds.
            const std::lock_guard<std::mutex> guard (mutex);
            released = true;
        }
        changed.notify_all();
        // The spin lock is released as hold() returns, so after the join it is certain to be free.
        thread.join();
    }

private:
    void hold (juce::SpinLock& lock)
    {
        // Taken before held is set, so the constructor cannot return too early. The wait below
        // gives up the mutex while it sleeps but keeps the spin lock.
        const juce::SpinLock::ScopedLockType locked (lock);
        std::unique_lock<std::mutex> guard (mutex);
        held = true;
        changed.notify_all();
        changed.wait_for (guard, std::chrono::seconds (5), [this]
                          { return released; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
    // Must stay the last member: members are initialised in the order they are declared, and the
    // thread uses the mutex, the condition variable and both flags as soon as it starts.
    std::thread thread;
};
} // namespace

TEST (EqAutoCaptureAllocations, CollectingFillingAndWrappingNeverAllocate)
{
    for (double rate : { 48000.0, 96000.0 }) // 96 kHz: the POST chain oversampled
        for (int channels : { 1, 2 })
        {
            EqStage stage;
            stage.prepare ({ rate, blockSize, 2 });
            stage.autoCapture.makeRing();
            stage.startAutoDetect();

            // Past the full collection buffer and round the 5 s ring once.
            const int blocks = (int) (6.0 * rate) / blockSize;
            EXPECT_EQ (captureBlocks (stage, blocks, channels), 0u) << rate << " Hz, " << channels << " channels";
            EXPECT_TRUE (stage.collectAutoDetectAudio().has_value()) << "the collection did fill";
        }
}

TEST (EqAutoCaptureAllocations, TheLockHeldByAnotherThreadMakesTheCaptureDropBlocksWithoutWaiting)
{
    EqStage stage;
    stage.prepare ({ 48000.0, blockSize, 2 });
    stage.autoCapture.makeRing();
    stage.startAutoDetect();
    // Ten blocks captured with the lock free give the fill count that the blocked captures are
    // compared with.
    captureBlocks (stage, 10, 2);

    std::size_t allocations = 0;
    std::chrono::steady_clock::duration elapsed {};
    {
        // The inner scope ends the holder before the checks below, so the last capture finds the
        // lock free. The elapsed time is taken inside it and leaves out the join.
        LockHolder holder (stage.autoCapture.captureLock);
        const auto started = std::chrono::steady_clock::now();
        allocations = captureBlocks (stage, 200, 2);
        elapsed = std::chrono::steady_clock::now() - started;
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_LT (elapsed, std::chrono::seconds (2)) << "a capture that waited would have taken the holder's five seconds";
    EXPECT_EQ (stage.autoCapture.filledCount(), 10 * blockSize) << "every block met the held lock and was left out";

    EXPECT_EQ (captureBlocks (stage, 1, 2), 0u);
    EXPECT_EQ (stage.autoCapture.filledCount(), 11 * blockSize) << "once the lock is free the capture goes on";
}
