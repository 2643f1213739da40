#pragma once

#include "support/Signals.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

// Double-precision transforms computed straight from their definitions, the error measure the fast
// transforms are held to, and complex test noise.
namespace NaiveDft
{
using Spectrum = std::vector<std::complex<double>>;

/** exp(sign 2 pi i k / period) for k < period. */
inline Spectrum unitCircle (std::size_t period, double sign)
{
    Spectrum table (period);

    for (std::size_t k = 0; k < period; ++k)
        table[k] = std::polar (1.0, sign * 2.0 * std::numbers::pi * (double) k / (double) period);

    return table;
}

/** X[k] = sum of x[n] exp(-+2 pi i k n / N); the inverse has no 1 / N. */
inline Spectrum complexDft (const Spectrum& x, bool inverse)
{
    const auto n = x.size();
    const auto table = unitCircle (n, inverse ? 1.0 : -1.0);
    Spectrum result (n);

    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            result[k] += x[j] * table[(k * j) % n];

    return result;
}

/** The half-bin real transform: X[k] = sum over n < N of x[n] exp(-2 pi i (k + 0.5) n / N), k < N / 2. */
inline Spectrum halfBinForward (const std::vector<double>& x)
{
    const auto n = x.size();
    const auto table = unitCircle (2 * n, -1.0);
    Spectrum result (n / 2);

    for (std::size_t k = 0; k < n / 2; ++k)
        for (std::size_t j = 0; j < n; ++j)
            result[k] += x[j] * table[((2 * k + 1) * j) % (2 * n)];

    return result;
}

/** Its inverse: y[n] = 2 Re (sum over k < N / 2 of X[k] exp(+2 pi i (k + 0.5) n / N)). */
inline std::vector<double> halfBinInverse (const Spectrum& bins)
{
    const auto n = 2 * bins.size();
    const auto table = unitCircle (2 * n, 1.0);
    std::vector<double> result (n);

    for (std::size_t j = 0; j < n; ++j)
    {
        std::complex<double> sum;

        for (std::size_t k = 0; k < n / 2; ++k)
            sum += bins[k] * table[((2 * k + 1) * j) % (2 * n)];

        result[j] = 2.0 * sum.real();
    }

    return result;
}

/** RMS of (got - expected) over the RMS of expected. */
template <typename Got, typename Expected>
double relativeRmsError (const std::vector<Got>& got, const std::vector<Expected>& expected)
{
    double error = 0.0, power = 0.0;

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        error += std::norm (std::complex<double> (got[i]) - std::complex<double> (expected[i]));
        power += std::norm (std::complex<double> (expected[i]));
    }

    return power > 0.0 ? std::sqrt (error / power) : std::sqrt (error);
}

/** Complex noise from a seed, real and imaginary parts uniform in [-1, 1) and exact in float. */
inline Spectrum complexNoise (std::size_t n, juce::int64 seed)
{
    const auto parts = Signals::noise (seed, 2, (int) n, 1.0f);
    Spectrum result (n);

    for (std::size_t i = 0; i < n; ++i)
        result[i] = { parts.getSample (0, (int) i), parts.getSample (1, (int) i) };

    return result;
}
} // namespace NaiveDft
