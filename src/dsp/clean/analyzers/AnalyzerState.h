#pragma once

#include <cstdint>

namespace ZuvovIvez
{

/** Values of a track analyzer's atomic `state`.

    Idle: the audio thread may claim the analyzer to append a captured chunk; the map is empty or stale.
    Capturing: the audio thread holds the analyzer for the length of one append; nobody else touches the capture.
    Analysing: one thread off the audio thread (a worker, or a reset, restore or preparation in progress) owns
               capture, chunk list and results.
    Ready: the published map is complete and may be followed by the cleanup tools.
*/
struct AnalyzerState
{
    enum : int
    {
        Idle = 0,
        Capturing = 1,
        Analysing = 2,
        Ready = 3
    };
};

/** Maps a run of captured samples to the host timeline: one record per appended chunk or media item. */
struct ChunkPos
{
    int64_t captureOffset = 0; // index in the capture of the chunk's first sample
    int64_t transportPos = 0;  // host timeline sample of the chunk's first sample
    int32_t numSamples = 0;    // samples in the chunk
};

} // namespace ZuvovIvez
