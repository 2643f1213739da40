/*
 * Removes audio that a click capture holds more than once and closes the gaps this leaves.
 * compactClickCapture judges the channel captures first, has trimOverlappingChunks shrink the
 * chunk list, then copies the kept samples of the mono and channel buffers by that same list, so
 * their layouts stay equal. The list is renumbered after the last copy and sorted at the very end.
 */
#include "dsp/clean/analyzers/ClickCaptureCompaction.h"

#include "dsp/clean/analyzers/CaptureCompaction.h"

#include <algorithm>
#include <limits>
#include <map>

namespace ZuvovIvez
{
namespace
{
/** A chunk that holds samples and whose timeline end can be computed. */
bool coversTimeline (const ChunkPos& chunk) noexcept
{
    // Subtracting from the maximum keeps the test itself from overflowing; the sample count is
    // known to be positive by then.
    return chunk.numSamples > 0 && chunk.transportPos <= std::numeric_limits<int64_t>::max() - chunk.numSamples;
}

int64_t timelineEnd (const ChunkPos& chunk) noexcept
{
    return chunk.transportPos + chunk.numSamples;
}

bool channelCapturesMatch (const ClickAnalyzer& analyzer, int64_t monoLength)
{
    const auto length = static_cast<size_t> (monoLength);
    return analyzer.stereoCaptured && analyzer.captureLeft.size() == length && analyzer.captureRight.size() == length;
}
} // namespace

std::vector<ChunkPos> trimOverlappingChunks (const std::vector<ChunkPos>& chunks)
{
    auto trimmed = chunks;

    // The chunks seen so far, by timeline start. Once a chunk has trimmed the earlier ones none of them overlaps it,
    // so these never overlap each other, and the ones a chunk overlaps are neighbours in this order.
    std::map<int64_t, size_t> seen;

    for (size_t b = 0; b < trimmed.size(); ++b)
    {
        // A skipped chunk keeps its place until the end, since `seen` refers to chunks by index.
        if (! coversTimeline (trimmed[b]))
            continue;

        const auto start = trimmed[b].transportPos;
        const auto end = timelineEnd (trimmed[b]);
        auto it = seen.lower_bound (start);

        // lower_bound passes over a chunk that starts before b but reaches into it. As the seen
        // chunks don't overlap, one step back is enough.
        if (it != seen.begin() && timelineEnd (trimmed[std::prev (it)->second]) > start)
            --it;

        while (it != seen.end() && it->first < end)
        {
            auto& earlier = trimmed[it->second];
            const auto earlierStart = earlier.transportPos;
            const auto earlierEnd = timelineEnd (earlier);

            // With b at 100..200, an earlier 120..150 vanishes, 50..300 becomes 50..100, and
            // 150..250 becomes 200..250 with its capture offset 50 higher.
            if (start <= earlierStart && end >= earlierEnd)
            {
                earlier.numSamples = 0;
                it = seen.erase (it);
            }
            else if (start > earlierStart)
            {
                earlier.numSamples = static_cast<int32_t> (start - earlierStart);
                ++it;
            }
            else
            {
                // Starts inside b and ends after it: nothing of the list lies beyond it.
                const auto head = end - earlierStart;
                earlier.captureOffset += head;
                earlier.transportPos = end;
                earlier.numSamples -= static_cast<int32_t> (head);
                const auto index = it->second;
                // A map key can't change, so the chunk is entered again under its new start. That
                // key is free: a chunk starting there would have overlapped this one.
                seen.erase (it);
                seen.emplace (end, index);
                break;
            }
        }

        // No entry is left at `start`: a chunk that began there was either erased or moved to b's
        // end.
        seen.emplace (start, b);
    }

    trimmed.erase (std::remove_if (trimmed.begin(), trimmed.end(), [] (const ChunkPos& c)
                                   { return ! coversTimeline (c); }),
                   trimmed.end());
    return trimmed;
}

void compactClickCapture (ClickAnalyzer& analyzer)
{
    auto length = std::clamp<int64_t> (analyzer.captureLen, 0, static_cast<int64_t> (analyzer.capture.size()));
    // Must be decided before the mono capture is gathered, because the sizes are compared with its
    // old length.
    const bool withChannels = channelCapturesMatch (analyzer, length);

    if (analyzer.chunks.size() >= 2)
    {
        auto kept = trimOverlappingChunks (analyzer.chunks);
        kept.erase (std::remove_if (kept.begin(), kept.end(), [length] (const ChunkPos& c)
                                    { return ! chunkLiesWithin (c, length); }),
                    kept.end());

        analyzer.capture = gatherChunkSamples (analyzer.capture, kept);

        if (withChannels)
        {
            analyzer.captureLeft = gatherChunkSamples (analyzer.captureLeft, kept);
            analyzer.captureRight = gatherChunkSamples (analyzer.captureRight, kept);
        }

        length = renumberGatheredChunks (kept);
        analyzer.chunks = std::move (kept);
    }

    if (! withChannels)
    {
        analyzer.captureLeft.clear();
        analyzer.captureRight.clear();
        analyzer.stereoCaptured = false;
    }

    analyzer.setCaptureLength (length);
    // Sorting reorders the list alone; the samples stay in the order they were gathered.
    sortChunksByTimeline (analyzer.chunks);
}

} // namespace ZuvovIvez
