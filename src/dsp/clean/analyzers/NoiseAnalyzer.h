#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <vector>

namespace ZuvovIvez
{

/** Measures the track's noise profile and mains hum; the de-noiser follows the published NoiseMap
    (band floors, hum fundamental and hum levels travel with the map). */
struct NoiseAnalyzer : TrackAnalyzer<NoiseMap>
{
    using ChunkPos = ZuvovIvez::ChunkPos;

    std::atomic<float> suggestedAmount { 0.0f };
    std::atomic<float> suggestedPresence { 0.0f };
    std::atomic<float> suggestedSmoothMs { 40.0f };
    std::atomic<float> snrDb { 0.0f };
    float noiseFloor = 0.0f;          // broadband noise floor, linear
    float speechLevel = 0.0f;         // broadband speech level, linear
    std::vector<float> noiseSpectrum; // mean power per bin (0 ... Nyquist) of the noise windows

    /** Worker thread, while this thread holds the analyzer Analysing (otherwise nothing happens): measures the
        capture's noise profile and hum and publishes them as a Ready map with the one region that spans the
        analysed timeline, with the SNR and the suggested de-noise settings. Ends Idle, with every earlier result
        left as it was, when the capture is too short or silent or when a stop is requested. The float is not
        read. */
    void runAnalysis (float unused, const StopRequest& stopRequested = workerThreadExitRequested);
};

} // namespace ZuvovIvez
