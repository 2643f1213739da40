/*
 * Builds the window, multiplies the signal by it and takes the weighted mean off, in three passes
 * over the frame. The window stays in a member between the passes, so one object can serve only
 * one call at a time.
 */
#include "dsp/pitch/vocoder/WindowedWaveform.h"

#include "dsp/pitch/vocoder/MatlabFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vocoder
{
int WindowedWaveform::cut (const double* x, int x_length, int fs, double f0, double t, const FrameWindow& window, RandnState* noise,
                           double* frame, int capacity)
{
    const int half = matlab_round (window.periods * fs / f0 / 2.0);
    // At fs 44100, f0 441 and 3 periods, half is 150 and length 301. A capacity of 256 cuts only
    // the right side: offsets run from -150 to 105.
    const int length = std::min (2 * half + 1, capacity);
    const int centre = matlab_round (t * fs + 0.001);

    values.resize ((size_t) length);
    double energy = 0.0;
    for (int k = 0; k < length; ++k)
    {
        const double u = std::numbers::pi * f0 * 2.0 * (k - half) / (window.periods * fs);
        const double w = window.shape == FrameWindow::Shape::hanning ? 0.5 + 0.5 * std::cos (u)
                                                                     : 0.42 + 0.5 * std::cos (u) + 0.08 * std::cos (2.0 * u);
        values[(size_t) k] = w;
        energy += w * w;
    }
    if (window.unitEnergy)
    {
        const double scale = 1.0 / std::sqrt (energy);
        for (auto& w : values)
            w *= scale;
    }

    double sampleSum = 0.0, windowSum = 0.0;
    for (int k = 0; k < length; ++k)
    {
        const double sample = x[std::clamp (centre + k - half, 0, x_length - 1)];
        frame[k] = sample * values[(size_t) k] + randn (noise) * window.noiseLevel;
        sampleSum += frame[k];
        windowSum += values[(size_t) k];
    }
    // The subtracted window-shaped part sums to sampleSum, so the frame sums to zero up to
    // rounding.
    for (int k = 0; k < length; ++k)
        frame[k] -= values[(size_t) k] * sampleSum / windowSum;

    return length;
}
} // namespace vocoder
