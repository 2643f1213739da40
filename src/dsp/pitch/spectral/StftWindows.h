#pragma once

#include <cstddef>

/*  The STFT's window shapes. The bandwidth B is the window length over the hop: the shapes are tuned
    so that a window of B hops overlaps itself with little ripple before the exact normalisation. */
namespace spectral::linear::windows
{
/** The Kaiser beta for a bandwidth B: B' = B + 8 / (B + 3)^2 + max(3 - B, 0) / 4, B'' = max(B', 2),
    beta = pi sqrt(B''^2 / 4 - 1). */
double kaiserBeta (double bandwidth) noexcept;

/** The modified Bessel function I0 by its power series, summed while the terms exceed 1e-4. */
double besselI0 (double x) noexcept;

/** Fills a Kaiser window of n samples for the given bandwidth. */
void fillKaiser (float* window, std::size_t n, double bandwidth) noexcept;

/** Fills an approximate confined Gaussian window of n samples for the given bandwidth. */
void fillApproximateConfinedGaussian (float* window, std::size_t n, double bandwidth) noexcept;

/** Scales the window so that, over every residue class of the hop, the squares sum to 1: analysis
    and synthesis by the same window then add up to exactly one at every output position. */
void normaliseForPerfectReconstruction (float* window, std::size_t n, std::size_t interval) noexcept;

/** The index of the window's peak: the scan starts at the centre and moves to every strictly larger value. */
std::size_t peakIndex (const float* window, std::size_t n) noexcept;
} // namespace spectral::linear::windows
