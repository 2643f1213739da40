/*
 * Turns one frame's envelope into the one its shifted voice is synthesised with. The warp, or a
 * plain copy, fills the scratch row first, and the low-end lift then edits that row in place, so
 * the caller's envelope is never written. prepare must have sized the rows before a frame is
 * shaped.
 */
#include "dsp/pitch/worker/EnvelopeShaper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float lowShiftBelowRatio = 0.95f;
constexpr double largestLift = 16.0;
} // namespace

void EnvelopeShaper::prepare (int newFftSize, int newSampleRate)
{
    fftSize = newFftSize;
    sampleRate = newSampleRate;
    numBins = fftSize / 2 + 1;
    logEnvelope.assign ((size_t) numBins, 0.0);
    shapedEnvelope.assign ((size_t) numBins, 0.0);
}

const double* EnvelopeShaper::shape (const double* envelope, double f0, float pitchRatio, float formantRatio) noexcept
{
    const bool lowShift = pitchRatio < lowShiftBelowRatio && f0 > 0.0;
    const bool warps = formantRatio != 1.0f;
    if (! warps && ! lowShift)
        return envelope;

    if (warps)
        warp (envelope, formantRatio);
    else
        std::copy_n (envelope, numBins, shapedEnvelope.begin());

    if (lowShift)
        reinforceBelow (f0);
    return shapedEnvelope.data();
}

void EnvelopeShaper::warp (const double* envelope, float formantRatio) noexcept
{
    // The small offset keeps the logarithm finite for a bin of zero.
    for (int k = 0; k < numBins; ++k)
        logEnvelope[(size_t) k] = std::log (envelope[k] + 1.0e-12);

    // Bin k takes the level the envelope had at k / ratio.
    const double step = 1.0 / (double) formantRatio;
    const int last = numBins - 1;
    for (int k = 0; k < numBins; ++k)
    {
        // With a ratio of 1.25, bin 11 reads position 8.8: 0.2 of bin 8 and 0.8 of bin 9, in logs.
        const double x = k * step;
        double value;
        // Written as a negation so that NaN lands here too and never reaches the cast to int.
        if (! (x >= 0.0))
            value = logEnvelope[0];
        else if (x < (double) last)
        {
            const int j = (int) x;
            const double fraction = x - j;
            value = logEnvelope[(size_t) j] + fraction * (logEnvelope[(size_t) j + 1] - logEnvelope[(size_t) j]);
        }
        else
            value = logEnvelope[(size_t) last];
        shapedEnvelope[(size_t) k] = std::exp (value);
    }
}

void EnvelopeShaper::reinforceBelow (double f0) noexcept
{
    const double binOfF0 = fftSize * f0 / sampleRate;
    // Below bin 2 there is no bin between 0 and the F0 to lift.
    if (! (binOfF0 >= 2.0 && binOfF0 < numBins))
        return;

    // The frame's own level: a level carried over from earlier frames would let each syllable's low end trail it.
    const int b = (int) binOfF0;
    const double levelAtF0 = shapedEnvelope[(size_t) b];

    for (int j = 1; j < b; ++j)
    {
        // For b = 4 the lifts are 16, 4 and 1.78 at bins 1 to 3; bin 0 is left alone.
        const double lift = std::min (std::pow ((double) b / j, 2.0), largestLift);
        shapedEnvelope[(size_t) j] = std::max (shapedEnvelope[(size_t) j], lift * levelAtF0);
    }
}
