#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/ChunkPos.h"
#include "dsp/clean/analyzers/NoiseFrames.h"

#include <array>
#include <optional>
#include <vector>

namespace ZuvovIvez
{

/** How one band's envelope spreads over the frames: its 5th and 90th percentiles. */
struct BandSpread
{
    float p05 = NoiseBands::envelopeFloor;
    float p90 = 1.0e-4f;
};

/** The spread of the values of at least 1e-10; with fewer than two of them, 1e-10 and 1e-4 (a band that held
    nothing: floor -100 dB, weight 0). */
BandSpread bandSpreadOf (std::vector<float> values);

/** A band's noise floor in dB: 20 log10 of its 5th percentile, at least -100. */
float bandFloorDbOf (float p05) noexcept;

/** How steady a band's noise is, 0..1: full when its 90th percentile stays within 4 dB of its 5th, falling smoothly
    to nothing at 30 dB, nothing for a band that held no signal; times the band's share of the noise (6 x its mean
    over the sum of the six means, held to 0.4..1.3, when that sum is above 1e-10), and times 0.975. */
float stationarityWeight (BandSpread spread, float bandMean, float sumOfMeans) noexcept;

/** The track's noise as the framed capture shows it. */
struct NoiseProfile
{
    float noiseFloor = 0.0f;  // broadband: 5th percentile of the frame levels, linear
    float speechLevel = 0.0f; // broadband: 90th percentile of the frame levels, linear
    std::array<float, NoiseBands::count> bandFloorDb {};
    std::array<float, NoiseBands::count> bandWeight {};
};

/** The profile of a framed capture: percentiles of the frame levels of at least 1e-4 (nothing with fewer than 4
    frames or 3 or fewer such levels: the capture is silent), the band floors, and the band weights, whose band
    shares come from the noise frames (levels within 0.3 ... 6 x the noise floor). Reports progress 0.45, 0.5 and
    0.7; gives up (nothing) when a stop is requested. */
std::optional<NoiseProfile> measureNoiseProfile (const NoiseFrames& frames, AnalysisCheckpoint& checkpoint);

/** The one region of the noise map: from the first chunk's timeline position to the end of the last (chunks sorted
    by position), its core 35 ms inside the start and 58 ms inside the end, or the whole region when those would
    cross; nothing for an empty chunk list. */
std::optional<NoiseRegion> regionSpanning (const std::vector<ChunkPos>& sortedChunks, double sampleRate,
                                           const std::array<float, NoiseBands::count>& bandWeight);

} // namespace ZuvovIvez
