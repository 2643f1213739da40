/*
 * Does the arithmetic behind the scope's curves: averaging over neighbouring bins, smoothing over
 * time, moving spectra to another bin count, and turning magnitudes into points on a logarithmic
 * frequency axis. The functions work on the caller's arrays and keep no state of their own. Only
 * rebuildPath caches: the caller's PathPoints remembers which bins each point reads until the
 * plot, rate or transform changes.
 */
#include "ui/displays/scope/ScopeSpectrumMath.h"

#include <algorithm>
#include <cmath>

namespace ScopeSpectrumMath
{
namespace
{
constexpr double smoothingSeconds = 0.18;
constexpr double lowestHz = 20.0;
constexpr double highestHz = 20000.0;
constexpr int minimumPoints = 64;
constexpr int smallestPlot = 5;
constexpr float floorDb = -80.0f;
} // namespace

void averageNeighbours (float* bins, int numBins, double* runningSums) noexcept
{
    if (numBins <= 0)
        return;

    // runningSums[i] holds the sum of bins 0 .. i - 1, so bins lo .. hi sum to runningSums[hi + 1] - runningSums[lo].
    // Double precision keeps the quiet bins next to loud ones from drowning in the rounding of large sums.
    runningSums[0] = 0.0;
    for (int i = 0; i < numBins; ++i)
        runningSums[i + 1] = runningSums[i] + (double) bins[i];

    // Bin 0 is blanked, and the windows below start at bin 1, so a constant offset does not leak
    // into its neighbours through the average.
    bins[0] = 0.0f;
    for (int i = 1; i < numBins; ++i)
    {
        // The window widens with frequency: bin 100 averages bins 80 to 120, bin 5 only 3 to 7. At
        // the ends it is cut short and divided by the bins it really holds.
        const int half = std::max ((int) (0.2 * i), 2);
        const int lo = std::max (i - half, 1);
        const int hi = std::min (i + half, numBins - 1);
        bins[i] = (float) ((runningSums[hi + 1] - runningSums[lo]) / (double) (hi - lo + 1));
    }
}

float smoothingShare (double now, double lastTime) noexcept
{
    // A last time of 0 counts as one 60 Hz frame, a share of about 0.09. The clamp limits a long
    // pause to 1/15 s, about 0.31, so the display does not jump.
    const double dt = lastTime != 0.0 ? std::clamp (now - lastTime, 1.0 / 240.0, 1.0 / 15.0) : 1.0 / 60.0;
    return (float) (1.0 - std::exp (-dt / smoothingSeconds));
}

void followBinGrid (float* bins, int oldBins, int newBins) noexcept
{
    if (oldBins <= 0 || newBins <= 0 || oldBins == newBins)
        return;

    // Going from 4 bins to 8 the step is 0.5, so new bin 5 reads at 2.5, halfway between old bins
    // 2 and 3.
    const double step = (double) oldBins / (double) newBins;
    const auto read = [bins, oldBins, step] (int i)
    {
        const double at = (double) i * step;
        const int i0 = std::min ((int) at, oldBins - 1);
        const int i1 = std::min (i0 + 1, oldBins - 1);
        const auto frac = (float) (at - (double) i0);
        return bins[i0] + (bins[i1] - bins[i0]) * frac;
    };

    // Each new bin reads old bins at or above its own index when the grid shrinks and at or below it when it grows, so
    // walking upward, or downward, never reads a bin already rewritten.
    if (newBins < oldBins)
    {
        for (int i = 0; i < newBins; ++i)
            bins[i] = read (i);
        std::fill (bins + newBins, bins + oldBins, 0.0f);
    }
    else
    {
        for (int i = newBins - 1; i >= 0; --i)
            bins[i] = read (i);
    }
}

float spectrumHeight (float magnitude) noexcept
{
    // The test keeps 0 away from the logarithm. A magnitude of 0.01 is -40 dB and gives a height
    // of 0.5; 1 or more gives 1.
    const float level = magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), floorDb) : floorDb;
    return (std::min (level, 0.0f) - floorDb) / -floorDb;
}

namespace
{
void placePoints (PathPoints& points, juce::Rectangle<int> plot, double sampleRate, double topHz, int fftSize, int numBins)
{
    const int width = plot.getWidth();
    const int numPoints = std::max (width, minimumPoints);
    const double binsPerHz = (double) fftSize / sampleRate;
    const double logSpan = std::log (topHz / lowestHz);

    points.readings.resize ((size_t) numPoints);
    for (int k = 0; k < numPoints; ++k)
    {
        const double t = (double) k / (double) (numPoints - 1);
        // Equal steps of t are equal frequency ratios: from 20 Hz to 20 kHz, t = 0.5 lands near
        // 632 Hz. The lower limit of 1 keeps off the blanked bin 0, as 20 Hz at 48 kHz and 2048
        // points would be bin 0.85.
        const double bin = std::max (lowestHz * std::exp (t * logSpan) * binsPerHz, 1.0);
        const int i0 = std::clamp ((int) bin, 0, numBins - 1);
        const int i1 = std::min (i0 + 1, numBins - 1);
        const auto frac = (float) std::clamp (bin - (double) i0, 0.0, 1.0);
        const auto x = (float) plot.getX() + (float) t * (float) (width - 1);
        points.readings[(size_t) k] = { i0, i1, frac, x };
    }
    points.xy.reserve (2 * (size_t) numPoints);
    points.plot = plot;
    points.sampleRate = sampleRate;
    points.fftSize = fftSize;
    points.numBins = numBins;
}
} // namespace

bool rebuildPath (juce::Path& path, PathPoints& points, juce::Rectangle<int> plot, double sampleRate, int fftSize, int numBins,
                  const float* values, HeightOf heightOf)
{
    const double topHz = std::min (sampleRate * 0.5, highestHz);
    // Runs before placePoints, which divides by the rate and takes the logarithm of topHz /
    // lowestHz. On false the path stays as it was.
    if (sampleRate <= 0.0 || (float) topHz <= (float) lowestHz || plot.getWidth() < smallestPlot || plot.getHeight() < smallestPlot
        || numBins <= 0)
        return false;

    // topHz needs no comparison of its own, since it follows from the sample rate.
    if (points.plot != plot || points.sampleRate != sampleRate || points.fftSize != fftSize || points.numBins != numBins)
        placePoints (points, plot, sampleRate, topHz, fftSize, numBins);

    const auto height = (float) plot.getHeight();
    const auto bottom = (float) plot.getBottom();
    path.clear();
    // JUCE stores a marker and two coordinates for each point, hence 3.
    path.preallocateSpace (3 * (int) points.readings.size());
    points.xy.clear();
    for (const auto& r : points.readings)
    {
        const float value = values[r.i0] + (values[r.i1] - values[r.i0]) * r.frac;
        const float y = bottom - height * heightOf (value);
        if (points.xy.empty())
            path.startNewSubPath (r.x, y);
        else
            path.lineTo (r.x, y);
        points.xy.insert (points.xy.end(), { r.x, y });
    }
    return true;
}
} // namespace ScopeSpectrumMath
