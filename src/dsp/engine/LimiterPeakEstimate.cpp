#include "dsp/engine/LimiterPeakEstimate.h"

#include "dsp/common/FloatLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace LimiterPeakEstimate
{
namespace
{
constexpr double kaiserBeta = 5.0;
constexpr double pi = juce::MathConstants<double>::pi;

// The points lie at odd sixteenths of a sample from the samples: the window is read on a grid of sixteenths that
// reaches half the taps either side.
constexpr int windowGridPerSample = 2 * phases;
constexpr int windowLength = windowGridPerSample * taps + 1;

/** The weight of a sample a distance from the point (in sixteenths of a sample, point minus sample, odd) in the
    windowed sinc, with the window read from the table. */
double windowedSinc (int sixteenths, const std::array<double, windowLength>& window)
{
    const double distance = (double) sixteenths / windowGridPerSample;
    return std::sin (pi * distance) / (pi * distance) * window[(size_t) (sixteenths + windowLength / 2)];
}

Kernel makeKernel()
{
    std::array<double, windowLength> window {};
    juce::dsp::WindowingFunction<double>::fillWindowingTables (window.data(), window.size(), juce::dsp::WindowingFunction<double>::kaiser, false, kaiserBeta);

    Kernel kernel {};
    for (size_t k = 0; k < (size_t) phases; ++k)
    {
        // The point lies (2k + 1) / 16 of a sample after the ninth newest sample, the one delaySamples places back.
        const auto sixteenthsFrom = [k] (size_t j)
        { return windowGridPerSample * ((int) j - delaySamples) + 2 * (int) k + 1; };
        double sum = 0.0;
        for (size_t j = 0; j < (size_t) taps; ++j)
            sum += windowedSinc (sixteenthsFrom (j), window);
        for (size_t j = 0; j < (size_t) taps; ++j)
            kernel.byTap[j][k] = (float) (windowedSinc (sixteenthsFrom (j), window) / sum);
    }

    // Lagrange weights of the cubic through the four newest samples, at a fraction of the way from the second newest
    // to the newest; the samples lie at 0 (newest) ... 3 places back and the point at 1 - fraction places back.
    for (size_t k = 0; k < 3; ++k)
    {
        const double back = 1.0 - 0.25 * (double) (k + 1);
        for (size_t j = 0; j < 4; ++j)
        {
            double weight = 1.0;
            for (size_t m = 0; m < 4; ++m)
                if (m != j)
                    weight *= (back - (double) m) / ((double) j - (double) m);
            kernel.newestByTap[j][k] = (float) weight;
        }
    }
    kernel.newestByTap[0][3] = 1.0f;

    // The bounds of the weights as they are used, in single precision.
    const auto largestBound = [] (const auto& byTap, int nearer)
    {
        SmoothBound largest;
        for (size_t k = 0; k < byTap[0].size(); ++k)
        {
            std::array<double, taps> weightsOfPoint {};
            for (size_t j = 0; j < byTap.size(); ++j)
                weightsOfPoint[j] = byTap[j][k];
            const auto bound = smoothBound (weightsOfPoint.data(), (int) byTap.size(), nearer);
            largest = { std::max (largest.nearGain, bound.nearGain), std::max (largest.curvatureGain, bound.curvatureGain),
                        std::max (largest.levelGain, bound.levelGain) };
        }
        return largest;
    };
    kernel.pointsBound = largestBound (kernel.byTap, delaySamples - 1);
    kernel.newestBound = largestBound (kernel.newestByTap, 0);
    return kernel;
}

const Kernel weights = makeKernel();

/** The largest lane of four magnitudes; a lane that is not a number counts as 0. */
float largestLane (FloatLanes4 points) noexcept
{
    const auto magnitudes = larger (magnitude (points), FloatLanes4::all (0.0f));
    const auto pairs = larger (magnitudes, magnitudes.secondPairTwice());
    return larger (pairs, pairs.pairsSwapped()).first();
}
} // namespace

const Kernel& kernel() noexcept
{
    return weights;
}

SmoothBound smoothBound (const double* weights, int count, int nearer) noexcept
{
    // The part on the two samples keeps the weights' sum and their first moment, so what is left weighs neither a
    // constant nor a ramp: it is the second differences weighted by the left part summed twice over.
    double sum = 0.0, moment = 0.0;
    for (int j = 0; j < count; ++j)
    {
        sum += weights[j];
        moment += j * weights[j];
    }
    const double onOlder = moment - nearer * sum;
    const double onNearer = sum - onOlder;

    double summedOnce = 0.0, summedTwice = 0.0, curvature = 0.0, last[2] {};
    for (int j = 0; j < count; ++j)
    {
        summedOnce += weights[j] - (j == nearer ? onNearer : 0.0) - (j == nearer + 1 ? onOlder : 0.0);
        summedTwice += summedOnce;
        if (j < count - 2)
            curvature += std::abs (summedTwice);
        else
            last[j - (count - 2)] = summedTwice;
    }

    // The second differences read within the weights' span stop two short of its end; the two last sums (zero but
    // for rounding) weigh the two oldest samples.
    return { (float) (std::abs (onNearer) + std::abs (onOlder)), (float) curvature,
             (float) (std::abs (last[0]) + std::abs (last[1] - 2.0 * last[0])) };
}

float largestPoint (const float* newestFirst) noexcept
{
    // The samples are read four at a time and each spread over the lanes from there; the eight points lie in two
    // sets of four lanes.
    static_assert (taps % 4 == 0 && phases == 8);
    auto early = FloatLanes4::all (0.0f), late = FloatLanes4::all (0.0f);
    const auto addTap = [&] (size_t j, FloatLanes4 sample)
    {
        early = early + FloatLanes4::loadFrom (weights.byTap[j].data()) * sample;
        late = late + FloatLanes4::loadFrom (weights.byTap[j].data() + 4) * sample;
    };
    for (size_t j = 0; j < (size_t) taps; j += 4)
    {
        const auto four = FloatLanes4::loadFrom (newestFirst + j);
        addTap (j, four.lane<0>());
        addTap (j + 1, four.lane<1>());
        addTap (j + 2, four.lane<2>());
        addTap (j + 3, four.lane<3>());
    }
    return std::max (largestLane (early), largestLane (late));
}

float largestNewestPoint (const float* newestFirst) noexcept
{
    const auto four = FloatLanes4::loadFrom (newestFirst);
    const auto points = FloatLanes4::loadFrom (weights.newestByTap[0].data()) * four.lane<0>()
                        + FloatLanes4::loadFrom (weights.newestByTap[1].data()) * four.lane<1>()
                        + FloatLanes4::loadFrom (weights.newestByTap[2].data()) * four.lane<2>()
                        + FloatLanes4::loadFrom (weights.newestByTap[3].data()) * four.lane<3>();
    return largestLane (points);
}
} // namespace LimiterPeakEstimate
