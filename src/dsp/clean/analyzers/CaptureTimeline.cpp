/*
 * Translates positions between a capture and the host timeline by binary search over one chunk
 * list in two orders. The list itself, sorted by transportPos, serves toCapture, while an index
 * sorted by captureOffset serves toTimeline and timelineJumps. Both conversions fall back to the
 * list's last chunk, so callers must rule out an empty list first.
 */
#include "dsp/clean/analyzers/CaptureTimeline.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace ZuvovIvez
{
CaptureTimeline::CaptureTimeline (const std::vector<ChunkPos>& compactedChunks)
    : chunks (compactedChunks), byCaptureOffset (compactedChunks.size())
{
    std::iota (byCaptureOffset.begin(), byCaptureOffset.end(), 0u);
    std::sort (byCaptureOffset.begin(), byCaptureOffset.end(), [this] (uint32_t a, uint32_t b)
               { return chunks[a].captureOffset < chunks[b].captureOffset; });
}

int64_t CaptureTimeline::toTimeline (int64_t capturePosition) const noexcept
{
    // Finds the first chunk starting after the position, so only the one before it can hold it:
    // with chunks at 0 and 512, position 600 lands in the second, 88 samples in.
    const auto next = std::upper_bound (byCaptureOffset.begin(), byCaptureOffset.end(), capturePosition,
                                        [this] (int64_t p, uint32_t index)
                                        { return p < chunks[index].captureOffset; });
    const auto* chunk = &chunks.back();

    if (next != byCaptureOffset.begin())
        if (const auto& holder = chunks[*std::prev (next)]; capturePosition < holder.captureOffset + holder.numSamples)
            chunk = &holder;

    return chunk->transportPos + (capturePosition - chunk->captureOffset);
}

int64_t CaptureTimeline::toCapture (int64_t timelinePosition) const noexcept
{
    const auto next = std::upper_bound (chunks.begin(), chunks.end(), timelinePosition,
                                        [] (int64_t t, const ChunkPos& chunk)
                                        { return t < chunk.transportPos; });
    const auto* chunk = &chunks.back();

    // The chunk before may end ahead of the position, in a timeline gap; then the last chunk's
    // offset is extended instead.
    if (next != chunks.begin())
        if (const auto& cover = *std::prev (next); timelinePosition < cover.transportPos + cover.numSamples)
            chunk = &cover;

    return chunk->captureOffset + (timelinePosition - chunk->transportPos);
}

std::vector<int64_t> CaptureTimeline::timelineJumps() const
{
    std::vector<int64_t> jumps;
    const ChunkPos* previous = nullptr;

    for (auto index : byCaptureOffset)
    {
        const auto& chunk = chunks[index];
        // Both ends must meet: after 512 samples at capture 0, timeline 1000, a chunk at capture
        // 512 continues only at timeline 1512.
        const bool continues = previous != nullptr
                               && previous->captureOffset + previous->numSamples == chunk.captureOffset
                               && previous->transportPos + previous->numSamples == chunk.transportPos;

        if (chunk.captureOffset > 0 && ! continues)
            jumps.push_back (chunk.captureOffset);

        previous = &chunk;
    }

    return jumps;
}

} // namespace ZuvovIvez
