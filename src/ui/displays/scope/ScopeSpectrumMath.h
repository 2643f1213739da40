#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The arithmetic between the scope's transform and its picture: the neighbour average, the time smoothing, the move
    to another bin grid and the path across the plot. Allocation-free except inside juce::Path and where a path's kept
    points meet a new plot, rate or transform size. */
namespace ScopeSpectrumMath
{
/** Replaces each bin i from 1 to numBins - 1 by the mean of bins i - h .. i + h (h = trunc(0.2 i), at least 2), the
    range kept inside 1 .. numBins - 1; bin 0 becomes 0. runningSums has room for numBins + 1 values; with them each
    mean costs two reads, so the whole average is linear in numBins. */
void averageNeighbours (float* bins, int numBins, double* runningSums) noexcept;

/** The share by which the display moves toward a new spectrum: 1 - exp(-dt / 0.18 s), dt being the seconds since the
    last smoothing (a sixtieth when there was none, lastTime 0), kept within 1/240 .. 1/15 s. */
float smoothingShare (double now, double lastTime) noexcept;

/** Moves per-bin values to a grid of another size over the same frequencies (bin i of the new grid reads the old grid
    at i x oldBins / newBins, linearly interpolated); bins past the new count become 0. In place. */
void followBinGrid (float* bins, int oldBins, int newBins) noexcept;

/** How high a value stands in the plot: 0 at the bottom edge, 1 at the top. */
using HeightOf = float (*) (float value);

/** The spectrum's scale: 20 log10(m) from -80 dB (bottom) to 0 dB (top); zero and less read -80 dB. */
float spectrumHeight (float magnitude) noexcept;

/** A path's points as last built, and where each point stands across the plot and reads the values, worked out for
    one plot, rate and transform: while those stay, a rebuild only reads the values. */
struct PathPoints
{
    /** The points of the path as last built, x and y in turn. */
    std::vector<float> xy;

    struct Reading
    {
        int i0, i1; ///< the two bins around the point's frequency
        float frac; ///< how far the frequency lies from i0 toward i1
        float x;    ///< the point's x
    };
    std::vector<Reading> readings;
    juce::Rectangle<int> plot;
    double sampleRate = 0.0;
    int fftSize = 0, numBins = 0;
};

/** Rebuilds the path through max(W, 64) points across the plot, W x H its size: point k stands at t = k / (n - 1) of
    the width and reads the values at the frequency 20 Hz x (fmax / 20 Hz)^t, fmax = min(rate / 2, 20 kHz), linearly
    interpolated between the two bins around it; heightOf places it. The points are kept in `points`, with where they
    read for the next rebuild. Leaves the path and the points alone and returns false when the rate is 0 or less, fmax
    is 20 Hz or less, or the plot is under 5 pixels wide or high. */
bool rebuildPath (juce::Path& path, PathPoints& points, juce::Rectangle<int> plot, double sampleRate, int fftSize, int numBins,
                  const float* values, HeightOf heightOf);
} // namespace ScopeSpectrumMath
