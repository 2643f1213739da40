/*
 * Reduces a capture to the latest take of each timeline stretch and opens an analysis on the
 * result. compactForAnalysis checks rate and length, then compactCapture picks the surviving
 * chunks, gathers their samples, renumbers their offsets and sorts the list. Gathering has to come
 * before renumbering, and renumbering before sorting, because offsets and samples correspond
 * through list order.
 */
#include "dsp/clean/analyzers/CaptureCompaction.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace ZuvovIvez
{
namespace
{
/** The union of timeline spans [start, end) as disjoint runs, keyed by start. */
class SpanUnion
{
public:
    bool overlaps (int64_t start, int64_t end) const
    {
        // Of the runs starting before `end`, the one starting last also ends last.
        const auto after = runs.lower_bound (end);
        // Spans that only touch do not overlap: a run ending at 100 leaves [100, 200) free.
        return after != runs.begin() && std::prev (after)->second > start;
    }

    void add (int64_t start, int64_t end)
    {
        auto it = runs.upper_bound (start);

        // Steps back to a run that reaches or touches the new start, so that the loop below merges
        // it too. Adding [100, 200) to [0, 100) leaves the single run [0, 200), which keeps the
        // runs disjoint as overlaps needs.
        if (it != runs.begin() && std::prev (it)->second >= start)
            --it;

        while (it != runs.end() && it->first <= end)
        {
            start = std::min (start, it->first);
            end = std::max (end, it->second);
            it = runs.erase (it);
        }

        runs.emplace (start, end);
    }

private:
    std::map<int64_t, int64_t> runs;
};

/** Which chunks keep their samples: walking from the last chunk back, a chunk survives when no later chunk covered
    any of its timeline samples. */
std::vector<bool> latestCaptures (const std::vector<ChunkPos>& chunks, int64_t available)
{
    std::vector<bool> keep (chunks.size(), false);
    SpanUnion later;

    for (auto i = chunks.size(); i-- > 0;)
    {
        const auto& chunk = chunks[i];

        if (chunk.numSamples <= 0)
            continue;

        const auto start = chunk.transportPos;
        const auto end = start + chunk.numSamples;
        keep[i] = ! later.overlaps (start, end) && chunkLiesWithin (chunk, available);
        // Dropped chunks are added as well. With takes [0, 100), [50, 150) and [120, 200) in list
        // order, the last drops the second, and the second still drops the first.
        later.add (start, end);
    }

    return keep;
}
} // namespace

bool chunkLiesWithin (const ChunkPos& chunk, int64_t available) noexcept
{
    // Subtracting from available avoids a sum that could overflow, and a chunk longer than the
    // capture gives a negative limit that no valid offset meets.
    return chunk.captureOffset >= 0 && chunk.captureOffset <= available - chunk.numSamples;
}

std::vector<float> gatherChunkSamples (const std::vector<float>& source, const std::vector<ChunkPos>& chunks)
{
    int64_t total = 0;

    for (const auto& chunk : chunks)
        total += chunk.numSamples;

    std::vector<float> gathered;
    gathered.reserve (static_cast<size_t> (total));

    for (const auto& chunk : chunks)
    {
        const auto first = source.begin() + chunk.captureOffset;
        gathered.insert (gathered.end(), first, first + chunk.numSamples);
    }

    return gathered;
}

int64_t renumberGatheredChunks (std::vector<ChunkPos>& chunks) noexcept
{
    int64_t offset = 0;

    for (auto& chunk : chunks)
    {
        chunk.captureOffset = offset;
        offset += chunk.numSamples;
    }

    return offset;
}

void sortChunksByTimeline (std::vector<ChunkPos>& chunks)
{
    std::stable_sort (chunks.begin(), chunks.end(), [] (const ChunkPos& a, const ChunkPos& b)
                      { return a.transportPos < b.transportPos; });
}

void compactCapture (TrackAnalyzerBase& analyzer)
{
    auto& chunks = analyzer.chunks;

    // A single chunk has no later take to yield to, so its samples and offset stay as they are.
    if (chunks.size() >= 2)
    {
        const auto available = std::min (analyzer.captureLen, static_cast<int64_t> (analyzer.capture.size()));
        const auto keep = latestCaptures (chunks, available);
        std::vector<ChunkPos> kept;

        for (size_t i = 0; i < chunks.size(); ++i)
            if (keep[i])
                kept.push_back (chunks[i]);

        // The kept chunks still carry their old offsets here, which latestCaptures has checked
        // against the available samples.
        analyzer.capture = gatherChunkSamples (analyzer.capture, kept);
        analyzer.setCaptureLength (renumberGatheredChunks (kept));
        chunks = std::move (kept);
    }

    sortChunksByTimeline (chunks);
}

std::optional<int64_t> compactForAnalysis (TrackAnalyzerBase& analyzer, double shortestSeconds, AnalysisCheckpoint& checkpoint)
{
    const auto rate = analyzer.sampleRate;

    // The rate is checked first because the product is converted to an integer, which is undefined
    // for NaN or infinity. At 44100 Hz, 0.5 seconds asks for 22050 samples.
    if (! (rate > 0.0 && std::isfinite (rate)) || analyzer.captureLen < static_cast<int64_t> (shortestSeconds * rate))
        return std::nullopt;

    compactCapture (analyzer);

    if (checkpoint.reach (0.05f))
        return std::nullopt;

    // The smaller value bounds later reads when captureLen and the vector's size differ, as they
    // may where compaction left the samples alone.
    return std::min (analyzer.captureLen, static_cast<int64_t> (analyzer.capture.size()));
}

} // namespace ZuvovIvez
