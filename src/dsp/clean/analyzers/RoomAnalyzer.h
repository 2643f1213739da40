#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

namespace ZuvovIvez
{

/** Finds the room reverb tails of the track and how deep each de-room band should cut them. */
struct RoomAnalyzer : TrackAnalyzer<RoomMap>
{
    using ChunkPos = ZuvovIvez::ChunkPos;

    std::atomic<float> suggestedAmount { 0.0f };   // suggested cleanDeroomAmount, 0..0.88
    std::atomic<float> suggestedTailMs { 120.0f }; // suggested cleanDeroomTailMs, 60..350
    std::atomic<float> avgRT60 { 0.0f };           // mean of the band RT60 estimates in seconds
    float noiseFloor = 0.0f;                       // frame energy of the last analysis's quietest tenth
    float speechLevel = 0.0f;                      // frame energy of the last analysis's loudest tenth
    float sensitivity = 0.5f;                      // handed to the room analysis

    /** Worker thread, while this thread holds the analyzer Analysing (otherwise nothing happens): finds the room
        tails that follow speech in the capture, measures the RT60 and publishes the room map as Ready with the
        suggested de-room settings; with diagnostics on, leaves the map on the Desktop. The sensitivity (clamped to
        0..1; not a number counts as 0.5) finds more and deeper tails as it rises. Ends Idle, with every earlier
        result left as it was, when the capture is shorter than half a second (or than 1024 samples once compacted)
        or when a stop is requested. */
    void runAnalysis (float sensitivity, const StopRequest& stopRequested = workerThreadExitRequested);

    /** Audio thread: room band depths at a timeline sample; all 0 unless the map is Ready. */
    RoomDepths queryPosition (long long position) const noexcept
    {
        const auto ready = pinReadyMap();
        return ready ? roomDepthsAt (*ready.get(), position) : RoomDepths {};
    }
};

} // namespace ZuvovIvez
