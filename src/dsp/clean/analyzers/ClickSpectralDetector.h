#pragma once

#include "dsp/clean/analyzers/ClickCandidate.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** A spectral candidate stands for the samples of its frame: up to this many either side of its position. */
inline constexpr int64_t spectralFrameReach = 128;

/** The spectral click detector: the positive spectral flux above a quarter of the rate (bins 32..127 of 256-point
    Hann frames every 64 samples) against its own onset envelope. A frame whose flux exceeds `fluxRatioThreshold`
    times the envelope is a candidate at its centre (width 2, strength flux x 0.1, contrast the ratio); the next five
    frames are then held. Frames start at 0, 64, ... while they fit in [0, count). */
std::vector<ClickCandidate> detectSpectralClicks (const float* samples, int64_t count, float fluxRatioThreshold);

} // namespace ZuvovIvez
