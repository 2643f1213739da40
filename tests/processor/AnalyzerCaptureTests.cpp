/*
 * Checks how playing audio is collected for analysis and how jumps of the transport are told from
 * normal progress. The fakes carry the state, buffers and limit that captureChunk works on, so the
 * tests can set a state, pass in chunks and look directly at what was stored. An accepted chunk
 * adds its samples to the capture and one entry that ties their offset to the transport position.
 * A refused chunk returns false and leaves the captured length as it was.
 */
#include <gtest/gtest.h>

#include "processor/AnalyzerCapture.h"

#include <atomic>
#include <vector>

namespace
{
struct ChunkPos
{
    int64_t captureOffset;
    int64_t transportPos;
    int32_t numSamples;
};

struct FakeAnalyzer
{
    std::atomic<int> state { 0 };
    // Upper bound in samples; the constructor reserves the same amount, so a capture within the
    // limit fits the storage.
    int64_t captureLimit = 0;
    int64_t captureLen = 0;
    std::vector<float> capture;
    std::vector<ChunkPos> chunks;

    explicit FakeAnalyzer (int64_t limit) : captureLimit (limit)
    {
        capture.reserve ((size_t) limit);
        // Room for one entry per 16 samples plus 256 more: a limit of 48000 reserves 3256.
        chunks.reserve ((size_t) (limit / 16 + 256));
    }
};

struct FakeClickAnalyzer : FakeAnalyzer
{
    std::vector<float> captureLeft, captureRight;
    bool stereoCaptured = false;

    explicit FakeClickAnalyzer (int64_t limit) : FakeAnalyzer (limit)
    {
        captureLeft.reserve ((size_t) limit);
        captureRight.reserve ((size_t) limit);
    }
};

// The channels differ, so that a mono sum, the left and the right channel can be told apart by
// value.
juce::AudioBuffer<float> stereoChunk (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        buffer.setSample (0, i, 1.0f);
        buffer.setSample (1, i, 0.5f);
    }
    return buffer;
}
} // namespace

TEST (AnalyzerCapture, TransportJumpThresholds)
{
    struct Case { int64_t previous, current; bool jump; };
    const int64_t forwardSlack = (int64_t) (0.05 * 48000.0) + 2048; // 4448 samples at 48 kHz
    // Both bounds are still allowed: from 100000, going back to 97952 or on to 104448 is no jump,
    // and one sample further is. A negative position on either side means no jump.
    for (const auto& c : { Case { 100000, 100000 - 2048, false }, Case { 100000, 100000 - 2049, true },
                           Case { 100000, 100000 + forwardSlack, false }, Case { 100000, 100000 + forwardSlack + 1, true },
                           Case { -1, 500000, false }, Case { 500000, -1, false } })
        EXPECT_EQ (AnalyzerCapture::isTransportJump (c.previous, c.current, 48000.0), c.jump)
            << c.previous << " -> " << c.current;
}

TEST (AnalyzerCapture, CapturesOnlyWhilePlayingAndIdle)
{
    FakeAnalyzer analyzer (48000);
    const auto chunk = stereoChunk (256);

    EXPECT_FALSE (AnalyzerCapture::captureChunk (analyzer, -1, chunk, 2, 256)); // transport stopped
    analyzer.state = 2;
    EXPECT_FALSE (AnalyzerCapture::captureChunk (analyzer, 1000, chunk, 2, 256)); // analysing
    analyzer.state = 3;
    EXPECT_FALSE (AnalyzerCapture::captureChunk (analyzer, 1000, chunk, 2, 256)); // ready
    EXPECT_EQ (analyzer.captureLen, 0);

    analyzer.state = 0;
    ASSERT_TRUE (AnalyzerCapture::captureChunk (analyzer, 1000, chunk, 2, 256));
    // One channel and 100 samples, fewer than the buffer holds: the arguments decide what is
    // taken, so the length becomes 256 + 100 = 356.
    ASSERT_TRUE (AnalyzerCapture::captureChunk (analyzer, 1256, chunk, 1, 100));
    EXPECT_EQ (analyzer.captureLen, 356);
    ASSERT_EQ (analyzer.chunks.size(), 2u);
    EXPECT_EQ (analyzer.chunks[1].captureOffset, 256);
    EXPECT_EQ (analyzer.chunks[1].transportPos, 1256);
    EXPECT_EQ (analyzer.chunks[1].numSamples, 100);
    // The sum is halved: (1.0 + 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ (analyzer.capture[0], 0.75f);   // stereo: the mono sum
    EXPECT_FLOAT_EQ (analyzer.capture[300], 1.0f);  // mono: channel 0
}

TEST (AnalyzerCapture, StopsAtTheReservedLimitWithoutAllocating)
{
    FakeAnalyzer analyzer (600);
    const auto chunk = stereoChunk (256);
    // Taken after the constructor has reserved; an equal pointer at the end shows that the vector
    // did not reallocate.
    const auto* storage = analyzer.capture.data();

    EXPECT_TRUE (AnalyzerCapture::captureChunk (analyzer, 0, chunk, 2, 256));
    EXPECT_TRUE (AnalyzerCapture::captureChunk (analyzer, 256, chunk, 2, 256));
    // 512 + 256 = 768 is over the limit, and the whole chunk is refused although 88 samples would
    // fit.
    EXPECT_FALSE (AnalyzerCapture::captureChunk (analyzer, 512, chunk, 2, 256)); // would exceed 600
    EXPECT_EQ (analyzer.captureLen, 512);
    EXPECT_EQ (analyzer.capture.data(), storage);
}

TEST (AnalyzerCapture, ClickAnalyzerKeepsBothChannels)
{
    FakeClickAnalyzer analyzer (48000);
    ASSERT_TRUE (AnalyzerCapture::captureChunk (analyzer, 0, stereoChunk (64), 2, 64));
    EXPECT_TRUE (analyzer.stereoCaptured);
    ASSERT_EQ (analyzer.captureLeft.size(), 64u);
    EXPECT_FLOAT_EQ (analyzer.captureLeft[10], 1.0f);
    EXPECT_FLOAT_EQ (analyzer.captureRight[10], 0.5f);
}
