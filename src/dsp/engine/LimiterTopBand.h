#pragma once

#include "dsp/engine/LimiterPeakEstimate.h"

#include <array>

/** What the limiter's peak estimate misses at the top of the band. The eight points of LimiterPeakEstimate follow a
    signal within half a percent of its level up to 0.40 of the rate; above that the 16 taps fall short of the band's
    edge, and at 0.47 of the rate a point can read half of what lies there too low. So each estimate takes a margin:
    the largest magnitude of the top band (a high-pass of 15 taps cut at 0.44 of the rate) over the 32 samples up to the
    newer sample of the points, times a scale measured once from the estimate's own weights: the largest ratio, from
    0.40 to 0.49 of the rate, of a point's worst error plus the distance to the nearest point (1/16 of a sample) to the
    high-pass's gain. A voice's content below a third of the rate passes the high-pass below 0.2 %, so it costs a voice
    almost nothing; hiss that reaches the top of the band is held as the rest. What lies above 0.49 of the rate, where
    no converter passes anything, keeps part of its error. */
namespace LimiterTopBand
{
inline constexpr int taps = 15;

/** The outputs of the high-pass whose largest magnitude is a frame's margin: those centred on the newer sample of the
    frame's points and the 31 before it. */
inline constexpr int window = 32;

struct Filter
{
    /** The high-pass's weights, scaled: its output is the margin itself. Symmetric about the middle tap, and a 16th
        of 0 after them, so that they are read four at a time. */
    std::array<float, taps + 1> weights;

    /** How high an output can read on a smooth stretch (about the middle tap, 7 places back). */
    LimiterPeakEstimate::SmoothBound bound;
};

/** The weights, made on the first call. */
const Filter& filter() noexcept;

/** The magnitude of the output centred 7 samples before the newest of the last `taps` samples (given newest first);
    an output that is not a number counts as 0. A frame's margin is the largest of these over the `window` outputs up
    to the frame. */
float outputMagnitude (const float* newestFirst) noexcept;
} // namespace LimiterTopBand
