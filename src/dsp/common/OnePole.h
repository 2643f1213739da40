#pragma once

#include <cmath>

/** One-pole smoothing coefficients at the rate of the chain they run in, computed in double precision and stored as
    floats. */
namespace OnePole
{
/** Per sample: exp(-1 / (t x rate)). */
inline float decay (double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

/** Per sample, the increment form: 1 - exp(-1 / (t x rate)). */
inline float increment (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

/** Per sample, the increment of a one-pole with its corner at hz: 1 - exp(-6.2832 x hz / rate), 2 pi taken as
    6.2832. */
inline float cornerIncrement (double hz, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-6.2832 * hz / sampleRate));
}

/** Per block of numSamples: exp(-n / (t x rate)). */
inline float blockDecay (int numSamples, double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-(double) numSamples / (seconds * sampleRate));
}
} // namespace OnePole
