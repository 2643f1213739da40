/*
 * Fills a CaptureStore chunk by chunk and reads it back, to pin how its room is counted: in mono
 * samples, in samples per channel and in chunk records. A chunk that overruns one of these is
 * refused whole. Copies come out through copyMono and copyChannels, while keep and keepChannels
 * put an earlier capture in place for appending to go on from.
 */
#include "dsp/clean/analyzers/CaptureStore.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZuvovIvez;

TEST (CaptureStore, AppendsWholeChunksWithinItsRoomAndCopiesWhatItHolds)
{
    const std::vector<float> left (40, 0.5f), right (40, -0.25f);
    CaptureStore store (100, true);

    EXPECT_TRUE (store.append (left.data(), right.data(), 40, 1000));
    EXPECT_TRUE (store.append (left.data(), nullptr, 40, 2000)); // one channel: nothing for the channel captures
    // 80 samples are held, so 40 more would make 120 of 100. Nothing of the refused chunk is
    // stored, which is why the 20 samples after it still fit exactly.
    EXPECT_FALSE (store.append (left.data(), right.data(), 40, 3000)) << "beyond its room";
    EXPECT_TRUE (store.append (left.data(), right.data(), 20, 3000));
    EXPECT_EQ (store.length(), 100);

    std::vector<float> mono;
    std::vector<ChunkPos> records;
    store.copyMono (mono, records);
    ASSERT_EQ (mono.size(), 100u);
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[2].captureOffset, 80);
    EXPECT_EQ (records[2].transportPos, 3000);
    EXPECT_EQ (records[2].numSamples, 20);
    // Two channels are averaged, (0.5 - 0.25) / 2 = 0.125; sample 40 begins the one-channel chunk,
    // which goes in as it is.
    EXPECT_FLOAT_EQ (mono[0], 0.125f);
    EXPECT_FLOAT_EQ (mono[40], 0.5f);

    std::vector<float> leftCopy, rightCopy;
    EXPECT_TRUE (store.copyChannels (leftCopy, rightCopy));
    // 40 + 20: the one-channel chunk left no samples here, so channel indices no longer match mono
    // indices after it.
    ASSERT_EQ (leftCopy.size(), 60u);
    EXPECT_EQ (leftCopy[59], 0.5f);
    EXPECT_EQ (rightCopy[59], -0.25f);

    CaptureStore monoOnly (100, false);
    EXPECT_TRUE (monoOnly.append (left.data(), right.data(), 40, 0));
    EXPECT_FALSE (monoOnly.copyChannels (leftCopy, rightCopy));
    // A failed copy also empties its target, which still held the 60 samples copied above.
    EXPECT_TRUE (leftCopy.empty());
}

TEST (CaptureStore, TinyChunksRunOutOfRecordsBeforeSamples)
{
    // Room for 4800 samples in 4800 / 16 + 256 = 556 records.
    CaptureStore store (4800, false);
    const float sample = 0.1f;
    int64_t appended = 0;
    while (store.append (&sample, nullptr, 1, appended))
        ++appended;

    EXPECT_EQ (appended, 556);
    EXPECT_EQ (store.length(), 556);
    const std::vector<float> chunk (16, 0.0f);
    EXPECT_FALSE (store.append (chunk.data(), nullptr, 16, appended)) << "no record left for it";
}

TEST (CaptureStore, AKeptCaptureWhoseChannelsOutgrowItsMonoPartTakesOnlyChunksBothHaveRoomFor)
{
    // An analysis left 30 mono samples in one record but 90 samples of each channel.
    CaptureStore store (100, true);
    store.keep (std::vector<float> (30, 0.5f), { ChunkPos { 0, 0, 30 } });
    store.keepChannels (std::vector<float> (90, 0.5f), std::vector<float> (90, -0.5f));

    const std::vector<float> left (20, 0.25f), right (20, -0.25f);
    // The mono part would reach only 50, but the channels 90 + 20 = 110 of 100.
    EXPECT_FALSE (store.append (left.data(), right.data(), 20, 30)) << "the channels have room for 10";
    EXPECT_TRUE (store.append (left.data(), nullptr, 20, 30)) << "one channel: only the mono part grows";
    EXPECT_TRUE (store.append (left.data(), right.data(), 10, 50));
    EXPECT_EQ (store.length(), 60);

    std::vector<float> leftCopy, rightCopy;
    EXPECT_TRUE (store.copyChannels (leftCopy, rightCopy));
    EXPECT_EQ (leftCopy.size(), 100u);
    EXPECT_EQ (rightCopy.back(), -0.25f);
}
