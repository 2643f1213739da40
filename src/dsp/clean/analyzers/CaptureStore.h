#pragma once

#include "dsp/clean/analyzers/ChunkPos.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZuvovIvez
{

/** One capture of played audio, which every track analyzer handed it at the same moment shares: the mono chunks,
    their records and, when asked for, both channels of the stereo chunks (the click analyzer's).

    It is made off the audio thread, its whole room allocated and every page touched, and never grows: the audio
    thread only appends within that room (one writer), while any other thread may copy what has been appended so
    far. Appends are published by the chunk count, so a copy always ends at a whole chunk.
*/
class CaptureStore
{
public:
    /** Room for `limitInSamples` samples in `limitInSamples` / 16 + 256 chunk records (appends of 16 samples and
        more never run out of records first); with `withChannels` also for both channels. */
    CaptureStore (int64_t limitInSamples, bool withChannels);

    CaptureStore (const CaptureStore&) = delete;
    CaptureStore& operator= (const CaptureStore&) = delete;

    int64_t limit() const noexcept { return sampleLimit; }
    bool holdsChannels() const noexcept { return left != nullptr; }

    /** Audio thread: appends the chunk (the mean of the two channels, or `left` alone when `right` is null; both
        channels too when this store holds them and the chunk has two) when the chunk and its record fit. Returns
        true when it was appended. */
    bool append (const float* leftIn, const float* rightIn, int numSamples, int64_t transportPos) noexcept;

    /** Before the store is handed to anyone: it starts with this capture (a kept one), as much as fits. */
    void keep (const std::vector<float>& monoIn, const std::vector<ChunkPos>& records);

    /** Before the store is handed to anyone, after `keep`: the kept capture's channels (when it holds channels). */
    void keepChannels (const std::vector<float>& leftIn, const std::vector<float>& rightIn);

    /** Samples appended so far (whole chunks only). */
    int64_t length() const noexcept;

    /** Any thread: what has been appended so far, as the mono capture and its chunk records. */
    void copyMono (std::vector<float>& mono, std::vector<ChunkPos>& records) const;

    /** Any thread: both channels of the stereo chunks appended so far; false (and both emptied) when there is none. */
    bool copyChannels (std::vector<float>& leftOut, std::vector<float>& rightOut) const;

private:
    const int64_t sampleLimit;
    const size_t chunkLimit;
    std::unique_ptr<float[]> mono, left, right;
    std::unique_ptr<ChunkPos[]> chunks;
    std::unique_ptr<int64_t[]> channelEnds; // the channel captures' length after each chunk

    int64_t written = 0;        // audio thread only
    int64_t channelWritten = 0; // audio thread only
    std::atomic<size_t> publishedChunks { 0 };
};

} // namespace ZuvovIvez
