#pragma once

#include "dsp/clean/RoomBands.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/CaptureTimeline.h"
#include "dsp/clean/analyzers/RoomTailScores.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** A run of scored frames in the capture, before it is placed on the timeline. */
struct RawRoomRegion
{
    int64_t startFrame = 0;
    int64_t endFrame = 0; // the frame after the last
    float peakScore = 0.0f;
    RoomBands::Bands bandDepth {}; // mean over the run (the larger of two merged runs)
};

/** Runs of frames scored above 0, at least 5 frames long; a run that begins at most 12 frames after the end of the
    run kept before it joins that run (end, peak score and band depths taking the later end and the larger values). */
std::vector<RawRoomRegion> findRawRoomRegions (const RoomTailScores& scores);

/** The runs on the timeline: the core spans the run's samples, mapped through the capture timeline, padded by 5120
    samples before (not below 0) and 7680 after; a run that maps before the timeline's start is dropped, and without
    a chunk no region is made. Sorted by start, a region that starts at most 12288 samples after the end of the one
    before joins it (the wider span and core, the larger confidence and band depths). The pads are in samples,
    whatever the rate. */
std::vector<RoomRegion> placeRoomRegions (const std::vector<RawRoomRegion>& raw, const CaptureTimeline& timeline);

} // namespace ZuvovIvez
