#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <array>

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
    float noiseFloor = 0.0f;                  // broadband noise floor, linear
    float speechLevel = 0.0f;                 // broadband speech level, linear
    std::array<float, 1025> noiseSpectrum {}; // mean power per bin of the noise windows
};

} // namespace ZuvovIvez
