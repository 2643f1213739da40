// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): an audio-thread stand-in pushes a counting
// ramp into a scope tap in pieces of 256, losing what the FIFO does not take as the processor does, while the
// scope's reader drains it frame by frame, now and then missing a frame and so emptying the FIFO before its next
// drain. Any data race fails the run; a sample out of order within what one drain brings fails the test.

#include "ui/displays/scope/ScopeSampleRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST (ScopeSampleRingStress, TheScopeDrainsAndEmptiesATapWhileTheAudioThreadFillsIt)
{
    auto fifo = std::make_unique<SpscSampleFifo<32768>>();
    constexpr float rampEnd = 15000000.0f; // the ramp stays exact in floats; it starts again at 1 from there
    constexpr int pieceSize = 256;
    std::atomic<bool> enough { false };

    std::thread writer (
        [&]
        {
            std::vector<float> piece (pieceSize);
            float next = 1.0f;
            for (int p = 0; ! enough.load(); ++p)
            {
                for (auto& sample : piece)
                {
                    sample = next;
                    next = next < rampEnd ? next + 1.0f : 1.0f;
                }
                fifo->push (piece.data(), pieceSize); // what does not fit is lost
                if (p % 8 == 0)
                    std::this_thread::yield();
            }
        });

    auto ring = std::make_unique<ScopeSampleRing::Samples>();
    int writePos = 0, count = 0, frame = 0, clears = 0, drains = 0;
    UndrainedFifoWatch watch;
    std::vector<float> newest (ScopeSampleRing::size);
    bool inOrder = true;
    // The writer runs until the reader has seen enough, however the two threads are scheduled.
    while (drains < 200 || clears < 3)
    {
        frame += frame % 50 == 49 ? 2 : 1; // a missed frame now and then
        if (watch.mustEmptyBefore (frame))
        {
            if (! fifo->tryClear())
                continue;
            watch.emptied();
            count = 0;
            ++clears;
        }
        const int arrived = ScopeSampleRing::drain (*fifo, *ring, writePos, count);
        if (arrived == 0)
            continue;
        ++drains;
        // Within one drain the samples rise (or the ramp starts again at 1); they jump where the writer lost a
        // piece to the lock or a full ring took only part of one.
        const int checked = std::min (arrived, ScopeSampleRing::size);
        ScopeSampleRing::copyNewest (*ring, writePos, checked, newest.data());
        for (int i = 1; i < checked; ++i)
            inOrder = inOrder && (newest[(size_t) i] > newest[(size_t) i - 1] || newest[(size_t) i] == 1.0f);
    }
    enough.store (true);
    writer.join();

    EXPECT_TRUE (inOrder) << "each drain brings the samples in the order they were written";
    EXPECT_GT (drains, 10);
    EXPECT_GT (clears, 1) << "missed frames emptied the tap";
}
