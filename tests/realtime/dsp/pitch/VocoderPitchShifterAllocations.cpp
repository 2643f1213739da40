// Built into corvane_alloc_tests with the counting operator new and mutex functions (see tests/CMakeLists.txt).

#include "dsp/pitch/VocoderPitchShifter.h"
#include "realtime/support/AllocationCounter.h"
#include "realtime/support/LockCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

TEST (VocoderPitchShifterAllocations, TheLockCounterSeesTheLocksThatWakingThroughTheFrameworkWouldTake)
{
    std::mutex mutex;
    juce::WaitableEvent event;
    ScopedLockCount locks;
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    event.signal();
    EXPECT_GE (locks.count(), 2u);
}

TEST (VocoderPitchShifterAllocations, InRealTimeTheAudioThreadsSideAllocatesNothingAndTakesNoLock)
{
    // The worker runs on its thread meanwhile; this thread plays the audio thread: ratios, push, wake, read and a
    // reset request, block after block.
    VocoderPitchShifter shifter;
    shifter.setUp (48000.0);
    shifter.startWorker();

    const int block = 480;
    std::vector<float> input (block), output (block);
    double phase = 0.0;
    float sum = 0.0f;

    ScopedAllocationCount allocations;
    ScopedLockCount locks;
    for (int n = 0; n < 400; ++n)
    {
        for (auto& x : input)
        {
            x = 0.3f * (float) std::sin (phase);
            phase += 2.0 * 3.141592653589793 * 180.0 / 48000.0;
        }
        shifter.setVoiceRatios (0, n % 2 == 0 ? 0.5f : 1.5f, 1.1f);
        shifter.pushInput (input.data(), block);
        shifter.workOnInput();
        shifter.readVoice (0, output.data(), block);
        sum += output[0];
        if (n % 100 == 99)
            shifter.requestReset();
    }
    const auto allocated = allocations.count();
    const auto locked = locks.count();

    shifter.stopWorker();
    EXPECT_EQ (allocated, 0u);
    EXPECT_EQ (locked, 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
