#pragma once

#include "dsp/clean/analyzers/ChunkPos.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** Maps between capture samples and host timeline samples through a compacted chunk list (see compactCapture),
    which must outlive it. */
class CaptureTimeline
{
public:
    explicit CaptureTimeline (const std::vector<ChunkPos>& compactedChunks);

    bool empty() const noexcept { return chunks.empty(); }

    /** The timeline sample of a capture sample: through the chunk that holds it, else through the chunk with the
        latest timeline position (the list's last). Needs a chunk. */
    int64_t toTimeline (int64_t capturePosition) const noexcept;

    /** The capture sample of a timeline sample: through the chunk that covers it, else through the chunk with the
        latest timeline position. Needs a chunk. */
    int64_t toCapture (int64_t timelinePosition) const noexcept;

    /** The first capture sample of every chunk whose audio does not go on from the chunk before it in the capture,
        ascending: where the timeline jumps (a pass played again, a gap between media items), so that filters
        running over the capture must start from rest. Chunks that continue each other on the timeline (the host's
        blocks of one pass, the pieces of one media item) run on; the capture's first sample is no jump. */
    std::vector<int64_t> timelineJumps() const;

private:
    const std::vector<ChunkPos>& chunks; // sorted by transportPos
    std::vector<uint32_t> byCaptureOffset;
};

} // namespace ZuvovIvez
