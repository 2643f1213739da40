/*
 * Fills short gaps in the F0 and folds octave jumps towards a slowly moving reference, which
 * carries over from call to call, so frames must come in stream order.
 */
#include "dsp/pitch/worker/F0Guard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int longestFilledDropout = 4;
constexpr double foldDownAbove = 1.55;
constexpr double foldUpBelow = 0.65;
constexpr double followWhenSteady = 0.35;
constexpr double followWhenFolded = 0.06;
} // namespace

void F0Guard::reset() noexcept
{
    smoothedF0 = 0.0;
    lastVoicedF0 = 0.0;
    unvoicedRun = 0;
}

double F0Guard::apply (double f0) noexcept
{
    if (! (f0 > 0.0))
    {
        if (lastVoicedF0 > 0.0 && unvoicedRun < longestFilledDropout)
        {
            ++unvoicedRun;
            return lastVoicedF0;
        }
        return 0.0;
    }

    unvoicedRun = 0;
    lastVoicedF0 = f0;
    const double limited = std::clamp (f0, floorHz, ceilingHz);

    if (smoothedF0 <= 0.0)
    {
        smoothedF0 = limited;
        return limited;
    }

    double folded = limited;
    // With a reference of 200, 420 exceeds 310 and becomes 210. A halved value stays above 0.775
    // of the reference, so the doubling loop cannot undo it.
    while (folded > foldDownAbove * smoothedF0)
        folded *= 0.5;
    while (folded < foldUpBelow * smoothedF0)
        folded *= 2.0;

    const bool wasFolded = std::abs (folded - limited) > 1.0e-9;
    // Following the unfolded value lets a lasting octave change win.
    smoothedF0 += (limited - smoothedF0) * (wasFolded ? followWhenFolded : followWhenSteady);
    return folded;
}
