#pragma once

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
    float noiseFloor = 0.0f;
    float speechLevel = 0.0f;
    float sensitivity = 0.5f; // handed to the room analysis

    /** Audio thread: room band depths at a timeline sample; all 0 unless the map is Ready. */
    RoomDepths queryPosition (long long position) const noexcept
    {
        const auto ready = pinReadyMap();
        return ready ? roomDepthsAt (*ready.get(), position) : RoomDepths {};
    }
};

} // namespace ZuvovIvez
