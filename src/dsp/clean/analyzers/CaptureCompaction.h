#pragma once

#include "dsp/clean/analyzers/TrackAnalyzer.h"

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

} // namespace ZuvovIvez
