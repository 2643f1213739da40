#pragma once

#include <array>

/** The output limiter's estimate of a channel's peaks between samples, finer than the four points of the BS.1770
    meter, whose filter reads a voice's sibilants up to 0.3 dB and its highest band over 1 dB low.

    Eight points an eighth of a sample apart, at 1/16, 3/16 ... 15/16 of the way from the ninth newest sample to the
    eighth newest, each from the last 16 samples through a sinc windowed by a Kaiser window (beta 5), every phase
    scaled to unity at DC. A sine below 0.38 of the rate is read within 0.06 dB of its peak, whatever its phase.
    The points lag the newest sample by `delaySamples`.

    Without that much lookahead the points come too late for the sample they follow, so the newest interval has
    points of its own: three at 1/4, 1/2 and 3/4 of the way from the second newest sample to the newest, on the cubic
    through the four newest. That extrapolation reads a sine below 0.38 of the rate up to 0.3 dB low, and up to
    1.4 dB high near the top of the band. */
namespace LimiterPeakEstimate
{
inline constexpr int phases = 8;
inline constexpr int taps = 16;

/** Whole samples between the newest sample and the points: the latest point lies 7 1/16 samples back. */
inline constexpr int delaySamples = 8;

/** How high a weighted sum of samples can read on a smooth stretch: the weights split into a part on the two samples
    the sum lies between, a part on the second differences of the samples (x[j] - 2 x[j + 1] + x[j + 2], read within
    the weights' span) and what rounding leaves over. No sum exceeds nearGain times the larger magnitude of the two
    samples, plus curvatureGain times the largest magnitude of a second difference, plus levelGain times the largest
    magnitude of a sample. A voice's samples bend little from one to the next, so its sums stay near its samples. */
struct SmoothBound
{
    float nearGain = 0.0f;
    float curvatureGain = 0.0f;
    float levelGain = 0.0f;
};

/** The bound of count weights (given newest first) whose sum lies between the samples nearer and nearer + 1 places
    back. */
SmoothBound smoothBound (const double* weights, int count, int nearer) noexcept;

struct Kernel
{
    /** byTap[j][k]: the weight of the sample j places back in point k. */
    std::array<std::array<float, phases>, taps> byTap;

    /** The weights of the four newest samples (newest first) in the three points of the newest interval, and a
        fourth point that repeats the newest sample. */
    std::array<std::array<float, 4>, 4> newestByTap;

    /** The largest bound of the eight points (between the samples 7 and 8 places back) and of the newest interval's
        three points and the newest sample (between the samples 0 and 1 place back). */
    SmoothBound pointsBound, newestBound;
};

/** The weights, made once when the program loads. */
const Kernel& kernel() noexcept;

/** The largest magnitude of the eight points, from the last `taps` samples given newest first. A point that is not a
    number is left out. */
float largestPoint (const float* newestFirst) noexcept;

/** The largest magnitude of the newest sample and the three points between it and the one before, from the last
    four samples given newest first. A point that is not a number is left out. */
float largestNewestPoint (const float* newestFirst) noexcept;
} // namespace LimiterPeakEstimate
