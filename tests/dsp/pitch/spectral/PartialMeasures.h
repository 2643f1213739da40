#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Frequencies and levels of the partials of a steady signal, read off one long Hann-windowed FFT: the largest bin
// near where a partial is expected, refined by a parabola through the log magnitudes of it and its neighbours.
namespace PartialMeasures
{
struct Partial
{
    double hz = 0.0;
    double decibels = -300.0;
};

class LongSpectrum
{
public:
    /** The spectrum of the last 2^order samples of the signal. */
    LongSpectrum (const std::vector<float>& signal, double sampleRate, int order = 18) : rate (sampleRate)
    {
        juce::dsp::FFT fft (order);
        const auto size = (size_t) fft.getSize();
        std::vector<float> data (2 * size, 0.0f);
        const auto start = signal.size() - std::min (size, signal.size());

        for (size_t i = 0; i < size && start + i < signal.size(); ++i)
            data[i] = signal[start + i] * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) size));

        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        logMagnitudes.resize (size / 2);

        for (size_t k = 0; k < logMagnitudes.size(); ++k)
            logMagnitudes[k] = 20.0 * std::log10 (std::max (1.0e-20, (double) data[k] / (0.25 * (double) size)));

        binHz = rate / (double) size;
    }

    /** The strongest partial within searchHz of expectedHz. */
    Partial partialNear (double expectedHz, double searchHz) const
    {
        const auto last = (long) logMagnitudes.size() - 2;
        const auto from = std::clamp ((long) std::floor ((expectedHz - searchHz) / binHz), 1L, last);
        const auto to = std::clamp ((long) std::ceil ((expectedHz + searchHz) / binHz), 1L, last);
        auto best = from;

        for (auto k = from; k <= to; ++k)
            if (logMagnitudes[(size_t) k] > logMagnitudes[(size_t) best])
                best = k;

        const auto left = logMagnitudes[(size_t) best - 1], centre = logMagnitudes[(size_t) best], right = logMagnitudes[(size_t) best + 1];
        const auto curvature = left - 2.0 * centre + right;
        const auto offset = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
        return { ((double) best + offset) * binHz, centre - 0.25 * (left - right) * offset };
    }

private:
    double rate;
    double binHz = 1.0;
    std::vector<double> logMagnitudes;
};

/** The envelope through the partials' levels (dB), linear between neighbouring partials, at a frequency
    inside the partials' range. Partials must be sorted by frequency. */
inline double envelopeAt (const std::vector<Partial>& partials, double hz)
{
    const auto above = std::lower_bound (partials.begin(), partials.end(), hz, [] (const Partial& p, double f)
                                         { return p.hz < f; });

    if (above == partials.begin())
        return above->decibels;

    if (above == partials.end())
        return partials.back().decibels;

    const auto below = above - 1;
    const auto t = (hz - below->hz) / (above->hz - below->hz);
    return below->decibels + t * (above->decibels - below->decibels);
}
} // namespace PartialMeasures
