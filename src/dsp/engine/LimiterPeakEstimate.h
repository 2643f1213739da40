#pragma once

#include "dsp/common/TruePeakFilter.h"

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

/** The last `taps` samples of a channel. */
using History = TruePeakFilter::History<float, taps>;

struct Kernel
{
    /** byTap[j][k]: the weight of the sample j places back in point k. */
    std::array<std::array<float, phases>, taps> byTap;

    /** The weights of the four newest samples (newest first) in the three points of the newest interval, and a
        fourth point that repeats the newest sample. */
    std::array<std::array<float, 4>, 4> newestByTap;

    /** The largest sum of absolute weights of any point: no point exceeds the largest magnitude of its samples
        times this. */
    float largestGain;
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
