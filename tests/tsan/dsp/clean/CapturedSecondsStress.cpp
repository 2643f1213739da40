// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): the editor reads how much an analyzer has
// captured while the audio thread appends to it and another thread empties and re-sizes the capture and hands it a
// new capture store. Any data race
// fails the run.

#include "dsp/clean/analyzers/AnalyzerCapture.h"
#include "support/PlayedCapture.h"
#include "tsan/support/WorkShares.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace ZuvovIvez;

TEST (CapturedSeconds, TheEditorReadsThemWhileTheAudioThreadAppends)
{
    constexpr double rate = 8000.0;
    constexpr int blockSize = 256;
    RoomAnalyzer room;
    room.prepareForCapture (rate, 2);
    PlayedCapture::provideStore (room);

    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 }, resets { 0 }, reads { 0 };
    std::atomic<bool> outOfRange { false };

    std::thread audio ([&]
                       {
        std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.25f);
        int64_t position = 0;
        while (running.load())
        {
            room.appendChunk (left.data(), right.data(), blockSize, position);
            position += blockSize;
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        } });

    std::thread control ([&]
                         {
        for (int step = 0; running.load(); ++step)
        {
            if (step % 2 == 0)
                room.resetToIdle();
            else
                room.prepareForCapture (step % 4 == 1 ? rate : rate * 2.0, 2);
            PlayedCapture::provideStore (room); // the timer's hand-over of a new capture store
            resets.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        } });

    std::thread editor ([&]
                        {
        while (running.load())
        {
            const auto seconds = room.capturedSeconds.load();
            if (! (seconds >= 0.0f && seconds <= (float) TrackAnalyzerBase::captureSeconds))
                outOfRange = true;
            reads.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        } });

    EXPECT_TRUE (WorkShares::waitFor (std::chrono::milliseconds (1000), { { blocks, 1000 }, { resets, 50 }, { reads, 1000 } }))
        << blocks.load() << " blocks, " << resets.load() << " resets, " << reads.load() << " reads";
    running.store (false);
    audio.join();
    control.join();
    editor.join();

    EXPECT_FALSE (outOfRange.load());
}
