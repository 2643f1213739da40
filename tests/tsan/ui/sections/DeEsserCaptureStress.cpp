// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): an audio-thread stand-in pushes a counting
// ramp into the analysis FIFO as fast as the FIFO takes it while the De-Esser's capture drains it. Any data race
// fails the run; a sample lost, doubled or out of order fails the test.

#include "ui/sections/DeEsserCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST (DeEsserCaptureStress, DrainingWhileTheWriterPushesKeepsEverySampleInOrder)
{
    auto fifo = std::make_unique<DeEsserCapture::Fifo>();
    DeEsserCapture capture;
    constexpr int total = 700000;  // more than the capture's 576,000 at 48 kHz
    constexpr int pieceSize = 256; // as the processor pushes
    std::atomic<bool> writerDone { false };

    // The writer pushes again what a busy or full FIFO did not take, so that nothing is lost.
    std::thread writer (
        [&]
        {
            std::vector<float> ramp (total);
            for (int i = 0; i < total; ++i)
                ramp[(size_t) i] = (float) (i + 1);
            for (int done = 0; done < total;)
            {
                done += fifo->push (ramp.data() + done, std::min (pieceSize, total - done));
                std::this_thread::yield();
            }
            writerDone.store (true);
        });

    int drains = 0;
    while (! writerDone.load())
    {
        capture.drain (*fifo, 48000.0);
        ++drains;
    }
    writer.join();
    capture.drain (*fifo, 48000.0);

    ASSERT_EQ (capture.fill(), DeEsserCapture::sizeFor (48000.0));
    std::vector<float> newest ((size_t) capture.fill());
    capture.copyNewest (newest.data(), capture.fill());
    bool consecutive = true;
    for (size_t i = 0; i < newest.size(); ++i)
        consecutive = consecutive && newest[i] == (float) (total - DeEsserCapture::sizeFor (48000.0) + 1 + (int) i);
    EXPECT_TRUE (consecutive) << "the newest 12 s, every sample once and in order";
    EXPECT_GT (drains, 10);
    EXPECT_EQ (fifo->getNumReady(), 0) << "the last drain took everything";
}
