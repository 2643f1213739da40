#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <optional>

namespace ZuvovIvez
{

/** Keeps one capture of every timeline stretch, the latest: with two or more chunks, a chunk is dropped when a chunk
    later in the list covers any of its timeline samples, and so is a chunk without samples or whose samples lie
    outside the capture. The samples of the remaining chunks are moved together, in list order, into a new capture
    that replaces the old one, with `captureLen` its length and each chunk's `captureOffset` its new start. Then,
    whatever the count, the chunk list is sorted by `transportPos` (ties keep their order).

    Afterwards no two chunks share a capture sample or a timeline sample, which CaptureTimeline relies on. Takes
    O(n log n) in the number of chunks. The caller owns the analyzer (Analysing). */
void compactCapture (TrackAnalyzerBase& analyzer);

// The steps every compaction shares, whichever chunks it keeps.

/** Whether a chunk's samples lie inside a capture of `available` samples. */
bool chunkLiesWithin (const ChunkPos& chunk, int64_t available) noexcept;

/** The samples of every chunk's capture range, chunk after chunk in list order; every range must lie in `source`. */
std::vector<float> gatherChunkSamples (const std::vector<float>& source, const std::vector<ChunkPos>& chunks);

/** Gives every chunk the capture offset it has after gatherChunkSamples; returns the gathered length. */
int64_t renumberGatheredChunks (std::vector<ChunkPos>& chunks) noexcept;

/** Sorts a chunk list by `transportPos`; ties keep their order. */
void sortChunksByTimeline (std::vector<ChunkPos>& chunks);

/** How an analysis of the capture opens, on the thread that holds the analyzer Analysing: with a valid rate and at
    least `shortestSeconds` of capture, compacts the capture, reports progress 0.05 and returns the compacted length.
    Nothing (and nothing touched) when the rate or the capture falls short, nothing after the compaction when a stop
    is requested: the analysis then ends Idle. */
std::optional<int64_t> compactForAnalysis (TrackAnalyzerBase& analyzer, double shortestSeconds, AnalysisCheckpoint& checkpoint);

/** The shortest capture an analysis opens on, and the fewest samples a compacted capture must keep to be measured. */
inline constexpr double shortestCaptureSeconds = 0.5;
inline constexpr int64_t shortestCompactedCapture = 1024;

} // namespace ZuvovIvez
