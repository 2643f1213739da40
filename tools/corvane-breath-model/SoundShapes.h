#pragma once

#include "ModelRandom.h"

#include "dsp/common/BiquadSection.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace breathmodel
{

using Samples = std::vector<float>;

/** A full turn in radians, for the oscillators of the synthetic sounds. */
inline constexpr double twoPi = 6.283185307179586;

/** Second-order sections in series, run in single precision. */
class FilterChain
{
public:
    FilterChain& then (const CookbookBiquad::Raw& section);

    /** Filters the samples in place, from a cleared state. */
    void run (Samples& samples);

private:
    std::vector<BiquadSection::Coefficients> sections;
};

/** Gaussian white noise of unit RMS. */
Samples whiteNoise (ModelRandom& random, int numSamples);

/** White noise through the chain, scaled to unit RMS. */
Samples filteredNoise (ModelRandom& random, int numSamples, FilterChain& chain);

double rmsOf (const float* samples, int64_t numSamples) noexcept;
inline double rmsOf (const Samples& samples) noexcept { return rmsOf (samples.data(), (int64_t) samples.size()); }

/** Scales the samples so that their RMS is `rms` (silence stays silent). */
void scaleToRms (Samples& samples, double rms) noexcept;

inline double gainOfDb (double db) noexcept { return std::pow (10.0, db / 20.0); }

/** 0 .. 1 .. 0 over `length` samples: a raised-cosine rise over `rise` samples, a plateau, a raised-cosine fall over
    the last `fall` samples (both shortened in proportion when they do not fit). */
float riseFall (int64_t i, int64_t length, int64_t rise, int64_t fall) noexcept;

/** Applies riseFall over the whole of the samples. */
void shapeRiseFall (Samples& samples, int64_t rise, int64_t fall) noexcept;

/** Adds `sound` into `scene` with its first sample at `offset` (which may lie before the scene); what falls outside
    the scene is dropped. */
void mixInto (Samples& scene, const Samples& sound, int64_t offset, float gain = 1.0f) noexcept;

inline int64_t secondsToSamples (double seconds, double rate) noexcept { return (int64_t) std::llround (seconds * rate); }

} // namespace breathmodel
