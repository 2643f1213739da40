#include "dsp/engine/LimiterTopBand.h"

#include "dsp/common/FloatLanes.h"
#include "dsp/engine/LimiterPeakEstimate.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace LimiterTopBand
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double cutoff = 0.44; // of the rate
constexpr double kaiserBeta = 4.0;
constexpr double lowestMeasured = 0.40, highestMeasured = 0.49, measureStep = 0.001;

double sinc (double x)
{
    return x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x);
}

/** The high-pass, unscaled: the ideal one (all minus the low-pass below the cutoff) through a Kaiser window. */
std::array<double, taps> highPass()
{
    std::array<double, taps> window {};
    juce::dsp::WindowingFunction<double>::fillWindowingTables (window.data(), window.size(), juce::dsp::WindowingFunction<double>::kaiser, false, kaiserBeta);
    std::array<double, taps> weights {};
    for (size_t j = 0; j < weights.size(); ++j)
    {
        const double t = (double) j - 0.5 * (taps - 1);
        weights[j] = (sinc (t) - 2.0 * cutoff * sinc (2.0 * cutoff * t)) * window[j];
    }
    return weights;
}

/** The response of weights over the samples 0, 1, ... places back to a complex tone at f (of the rate). */
template <typename Weights>
std::complex<double> response (const Weights& weightOfTap, int count, double f)
{
    std::complex<double> sum;
    for (int j = 0; j < count; ++j)
        sum += weightOfTap (j) * std::polar (1.0, -2.0 * pi * f * j);
    return sum;
}

/** The most a point of the estimate reads a tone at f (of the rate, amplitude 1) below its peak: the largest error of
    a point against the tone where the point lies, plus the tone's fall over the 1/16 of a sample from its peak to
    the nearest point. */
double worstShortfall (double f)
{
    const auto& kernel = LimiterPeakEstimate::kernel();
    double worst = 0.0;
    for (int k = 0; k < LimiterPeakEstimate::phases; ++k)
    {
        // The point lies (2k + 1) / 16 of a sample after the sample delaySamples places back.
        const double back = LimiterPeakEstimate::delaySamples - (2.0 * k + 1.0) / (2.0 * LimiterPeakEstimate::phases);
        const auto point = response ([&] (int j)
                                     { return (double) kernel.byTap[(size_t) j][(size_t) k]; },
                                     LimiterPeakEstimate::taps, f);
        worst = std::max (worst, std::abs (point - std::polar (1.0, -2.0 * pi * f * back)));
    }
    return worst + 1.0 - std::cos (pi * f / LimiterPeakEstimate::phases);
}

Filter makeFilter()
{
    const auto weights = highPass();
    double scale = 0.0;
    for (double f = lowestMeasured; f <= highestMeasured + 0.5 * measureStep; f += measureStep)
        scale = std::max (scale, worstShortfall (f) / std::abs (response ([&] (int j)
                                                                          { return weights[(size_t) j]; },
                                                                          taps, f)));

    Filter made {};
    std::array<double, taps + 1> scaled {};
    for (size_t j = 0; j < weights.size(); ++j)
    {
        made.weights[j] = (float) (scale * weights[j]);
        scaled[j] = made.weights[j];
    }
    made.bound = LimiterPeakEstimate::smoothBound (scaled.data(), (int) scaled.size(), (taps - 1) / 2);
    return made;
}
} // namespace

const Filter& filter() noexcept
{
    static const Filter made = makeFilter();
    return made;
}

float outputMagnitude (const float* newestFirst) noexcept
{
    const float* const weights = filter().weights.data();
    const auto products = FloatLanes4::loadFrom (weights) * FloatLanes4::loadFrom (newestFirst)
                          + FloatLanes4::loadFrom (weights + 4) * FloatLanes4::loadFrom (newestFirst + 4)
                          + FloatLanes4::loadFrom (weights + 8) * FloatLanes4::loadFrom (newestFirst + 8)
                          + FloatLanes4::loadFrom (weights + 12) * FloatLanes4::loadFrom (newestFirst + 12);
    const auto pairs = products + products.secondPairTwice();
    const float output = (pairs + pairs.pairsSwapped()).first();
    return std::isnan (output) ? 0.0f : std::abs (output);
}
} // namespace LimiterTopBand
