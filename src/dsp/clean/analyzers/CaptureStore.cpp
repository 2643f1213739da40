/*
 * Fills arrays allocated up front from one writer and lets readers copy the finished part without
 * a lock. append writes the samples and the chunk record first and only then raises
 * publishedChunks; readers load that count and derive their lengths from the last published entry,
 * so they leave written and channelWritten to the writer. keep, then keepChannels, seed the arrays
 * and must run before the store is shared, because they overwrite entries a reader could be
 * copying.
 */
#include "dsp/clean/analyzers/CaptureStore.h"

#include "dsp/common/PageTouch.h"

#include <algorithm>

namespace ZuvovIvez
{

namespace
{
template <typename T>
std::unique_ptr<T[]> touchedArray (size_t count)
{
    // Floats start without a value here; readers copy only up to the published length, so those
    // values stay unseen.
    auto array = std::make_unique_for_overwrite<T[]> (count);
    PageTouch::touch (array.get(), count * sizeof (T));
    return array;
}
} // namespace

// The initialisers build on each other in declaration order: a limit of 48000 gives 48000 / 16 +
// 256 = 3256 records, and a negative limit gives no samples but still 256 records.
CaptureStore::CaptureStore (int64_t limitInSamples, bool withChannels)
    : sampleLimit (std::max<int64_t> (0, limitInSamples)),
      chunkLimit (static_cast<size_t> (sampleLimit / 16 + 256)),
      mono (touchedArray<float> (static_cast<size_t> (sampleLimit))),
      chunks (touchedArray<ChunkPos> (chunkLimit))
{
    if (withChannels)
    {
        left = touchedArray<float> (static_cast<size_t> (sampleLimit));
        right = touchedArray<float> (static_cast<size_t> (sampleLimit));
        channelEnds = touchedArray<int64_t> (chunkLimit);
    }
}

bool CaptureStore::append (const float* leftIn, const float* rightIn, int numSamples, int64_t transportPos) noexcept
{
    // The channel captures may hold more than the mono one (a kept capture whose mono part an analysis shortened):
    // a chunk goes in only when both have room for it.
    const auto count = publishedChunks.load (std::memory_order_relaxed);
    const bool channelsFull = holdsChannels() && rightIn != nullptr && channelWritten + numSamples > sampleLimit;
    // A refused chunk changes nothing, so a later, shorter one may still fit.
    if (leftIn == nullptr || numSamples <= 0 || written + numSamples > sampleLimit || count >= chunkLimit || channelsFull)
        return false;

    const auto n = static_cast<size_t> (numSamples);
    auto* dest = mono.get() + written;
    if (rightIn == nullptr)
        std::copy (leftIn, leftIn + n, dest);
    else
        for (size_t i = 0; i < n; ++i)
            dest[i] = (leftIn[i] + rightIn[i]) * 0.5f;

    if (holdsChannels())
    {
        if (rightIn != nullptr)
        {
            std::copy (leftIn, leftIn + n, left.get() + channelWritten);
            std::copy (rightIn, rightIn + n, right.get() + channelWritten);
            channelWritten += numSamples;
        }
        // Written for mono chunks too, repeating the previous end, so the last entry always gives
        // the channel length: a stereo chunk of 512 followed by a mono one gives 512, 512.
        channelEnds[count] = channelWritten;
    }

    chunks[count] = { written, transportPos, static_cast<int32_t> (numSamples) };
    written += numSamples;
    // Must stay last: the release store makes the samples and records written above visible to a
    // reader that acquires the new count.
    publishedChunks.store (count + 1, std::memory_order_release);
    return true;
}

void CaptureStore::keep (const std::vector<float>& monoIn, const std::vector<ChunkPos>& records)
{
    size_t count = 0;
    for (const auto& record : records)
    {
        // Stops at the first record that does not fit instead of skipping it, so what is kept is
        // an unbroken prefix of the records.
        if (count >= chunkLimit || record.captureOffset < 0 || record.numSamples <= 0
            || record.captureOffset + record.numSamples > std::min<int64_t> (sampleLimit, static_cast<int64_t> (monoIn.size())))
            break;
        chunks[count++] = record;
    }

    // The length comes from the last accepted record, as in length(), so the records need to be in
    // capture order.
    written = count == 0 ? 0 : chunks[count - 1].captureOffset + chunks[count - 1].numSamples;
    std::copy (monoIn.begin(), monoIn.begin() + written, mono.get());
    // With zero ends, copyChannels reports no channels until keepChannels or a stereo append
    // supplies them.
    if (holdsChannels())
        std::fill (channelEnds.get(), channelEnds.get() + count, int64_t { 0 });
    publishedChunks.store (count, std::memory_order_release);
}

void CaptureStore::keepChannels (const std::vector<float>& leftIn, const std::vector<float>& rightIn)
{
    const auto count = publishedChunks.load (std::memory_order_relaxed);
    if (! holdsChannels() || count == 0)
        return;

    // The shorter channel sets the length, so both copies stay within their sources and the room;
    // append goes on from here.
    channelWritten = std::min<int64_t> ({ static_cast<int64_t> (leftIn.size()), static_cast<int64_t> (rightIn.size()), sampleLimit });
    std::copy (leftIn.begin(), leftIn.begin() + channelWritten, left.get());
    std::copy (rightIn.begin(), rightIn.begin() + channelWritten, right.get());
    std::fill (channelEnds.get(), channelEnds.get() + count, channelWritten);
}

int64_t CaptureStore::length() const noexcept
{
    const auto count = publishedChunks.load (std::memory_order_acquire);
    return count == 0 ? 0 : chunks[count - 1].captureOffset + chunks[count - 1].numSamples;
}

void CaptureStore::copyMono (std::vector<float>& monoOut, std::vector<ChunkPos>& records) const
{
    const auto count = publishedChunks.load (std::memory_order_acquire);
    const auto samples = count == 0 ? 0 : static_cast<size_t> (chunks[count - 1].captureOffset + chunks[count - 1].numSamples);
    monoOut.assign (mono.get(), mono.get() + samples);
    records.assign (chunks.get(), chunks.get() + count);
}

bool CaptureStore::copyChannels (std::vector<float>& leftOut, std::vector<float>& rightOut) const
{
    const auto count = publishedChunks.load (std::memory_order_acquire);
    const auto samples = holdsChannels() && count > 0 ? static_cast<size_t> (channelEnds[count - 1]) : 0;
    // Without channels both pointers are null and samples is 0, so the assignments just empty the
    // outputs.
    leftOut.assign (left.get(), left.get() + samples);
    rightOut.assign (right.get(), right.get() + samples);
    return samples > 0;
}

} // namespace ZuvovIvez
