#pragma once

#include <cstdint>

namespace ZuvovIvez
{

/** Maps a run of captured samples to the host timeline: one record per appended chunk or media item. */
struct ChunkPos
{
    int64_t captureOffset = 0; // index in the capture of the chunk's first sample
    int64_t transportPos = 0;  // host timeline sample of the chunk's first sample
    int32_t numSamples = 0;    // samples in the chunk

    bool operator== (const ChunkPos&) const = default;
};

} // namespace ZuvovIvez
