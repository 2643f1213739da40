#pragma once

#include "dsp/clean/analyzers/ClickAnalyzer.h"

#include <vector>

namespace ZuvovIvez
{

/** Trims the chunks of a capture so that no timeline sample is held twice and the later capture of it wins, keeping
    what an earlier chunk holds outside the later one's start: going through the list, each chunk b trims every
    earlier chunk that overlaps it on the timeline. An earlier chunk inside b loses all its samples; one that starts
    before b keeps only its part before b (a part after b's end goes too); one that starts inside b and ends after it
    loses its head up to b's end (its capture offset moves with it). A chunk without samples trims nothing.

    Returns the list in its order with the trimmed sizes and offsets; chunks left without samples are dropped. Takes
    O(n log n) in the number of chunks. */
std::vector<ChunkPos> trimOverlappingChunks (const std::vector<ChunkPos>& chunks);

/** Readies the click analyzer's captures for the analysis (the caller holds it Analysing):
    - with two or more chunks, trims them (trimOverlappingChunks) and moves the kept samples together, chunk after
      chunk in list order, in the mono capture and, while they are kept, in both channel captures, so that the three
      keep one layout; chunks whose samples lie outside the capture are dropped;
    - the channel captures are kept only while they hold exactly the chunks of the mono capture, that is as many
      samples as it does (a mono chunk captured after stereo ones leaves them short); otherwise they are emptied and
      `stereoCaptured` is cleared;
    - `captureLen` becomes the mono capture's length, and the chunk list is sorted by timeline position. */
void compactClickCapture (ClickAnalyzer& analyzer);

} // namespace ZuvovIvez
