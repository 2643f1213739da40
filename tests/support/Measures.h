#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Measurements that tests take of what a stage produced, written independently of the code under test.
namespace Measures
{
/** RMS of count samples of one channel from start, in double precision. */
inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    double sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return count > 0 ? std::sqrt (sum / count) : 0.0;
}

/** RMS of every sample of every channel. */
inline double rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        sum += std::pow (rms (buffer, ch, 0, buffer.getNumSamples()), 2.0);
    return buffer.getNumChannels() > 0 ? std::sqrt (sum / buffer.getNumChannels()) : 0.0;
}

/** RMS of a run of samples. */
inline double rms (const std::vector<float>& samples, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];
    return samples.size() > from ? std::sqrt (sum / (double) (samples.size() - from)) : 0.0;
}

/** The RMS of the values' deviations from their mean (their spread once a common offset is removed); 0 when empty. */
inline double rmsAroundMean (const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double mean = 0.0;
    for (const double v : values)
        mean += v / (double) values.size();
    double squares = 0.0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt (squares / (double) values.size());
}

/** RMS of the samples that are not silent (0): the level of a voice where it sounds. */
inline double activeRms (const std::vector<float>& samples)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto x : samples)
        if (x != 0.0f)
        {
            sum += (double) x * x;
            ++count;
        }
    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}

/** The largest |sample| of count samples of one channel from start. */
inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    float largest = 0.0f;
    for (int i = start; i < start + count; ++i)
        largest = std::max (largest, std::abs (buffer.getSample (channel, i)));
    return largest;
}

/** The largest |a - b| over the channels and samples of a (b at least as large). */
inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

/** The interval from a reference frequency up to a frequency, in cents (negative below it). */
inline double cents (double hz, double referenceHz)
{
    return 1200.0 * std::log2 (hz / referenceHz);
}

/** The value below which a share (0 ... 1) of the values lies, nearest rank: 0.5 the median (the lower one of an even
    count), 1 the largest. Empty: 0. */
inline double percentile (std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto rank = (size_t) std::ceil (share * (double) values.size());
    return values[std::clamp<size_t> (rank, 1, values.size()) - 1];
}

/** 20 log10 of a linear amplitude; -300 for silence. */
inline double decibels (double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -300.0;
}

/** The amplitude of the sine component at hz in count samples of one channel from start (a single-bin DFT, exact for
    a whole number of periods). */
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int count, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * hz * i / rate;
        re += buffer.getSample (channel, start + i) * std::cos (phase);
        im += buffer.getSample (channel, start + i) * std::sin (phase);
    }
    return count > 0 ? 2.0 * std::sqrt (re * re + im * im) / count : 0.0;
}

/** The magnitude spectrum of a finite signal (an impulse response, say), from an FFT of 2^order points (the signal
    zero-padded or cut to that length). */
struct MagnitudeResponse
{
    std::vector<float> magnitudes; // per bin, 0 ... order's Nyquist
    double binHz = 0.0;

    /** The magnitude at a frequency, interpolated linearly between the two nearest bins. */
    double at (double hz) const
    {
        const double position = std::clamp (hz / binHz, 0.0, (double) magnitudes.size() - 1.0);
        const auto below = (size_t) position;
        const auto above = std::min (below + 1, magnitudes.size() - 1);
        const double fraction = position - (double) below;
        return (1.0 - fraction) * magnitudes[below] + fraction * magnitudes[above];
    }

    double decibelsAt (double hz) const { return decibels (at (hz)); }
};

inline MagnitudeResponse magnitudeResponse (const float* signal, int length, double rate, int order = 15)
{
    juce::dsp::FFT fft (order);
    const int size = fft.getSize();
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    std::copy_n (signal, std::min (length, size), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    return { { data.begin(), data.begin() + size / 2 + 1 }, rate / size };
}

/** The power spectrum of a steady signal (a sine through a stage, say) under a 4-term Blackman-Harris window, from an
    FFT of 2^order points of its first samples; the window's side lobes lie below -92 dB. */
struct PowerSpectrum
{
    std::vector<double> power; // per bin, 0 ... Nyquist
    double binHz = 0.0;

    /** The power within halfWidth bins of a frequency (a windowed sine's main lobe is 4 bins wide on each side). */
    double around (double hz, int halfWidth = 6) const
    {
        const auto centre = (long) std::lround (hz / binHz);
        double sum = 0.0;
        for (long bin = std::max (0L, centre - halfWidth); bin <= centre + halfWidth && bin < (long) power.size(); ++bin)
            sum += power[(size_t) bin];
        return sum;
    }

    /** Harmonic k of f0 relative to the fundamental, in dB. */
    double harmonicDb (double f0, int k) const { return 10.0 * std::log10 (around (k * f0) / around (f0)); }

    /** Everything that is neither a harmonic of f0 below Nyquist nor DC (aliases, noise, intermodulation), relative to
        the fundamental, in dB. */
    double nonHarmonicDb (double f0) const
    {
        std::vector<bool> harmonic (power.size(), false);
        const double nyquist = binHz * (double) (power.size() - 1);
        for (int k = 0; k * f0 <= nyquist; ++k)
        {
            const auto centre = (long) std::lround (k * f0 / binHz);
            for (long bin = std::max (0L, centre - 6); bin <= centre + 6 && bin < (long) power.size(); ++bin)
                harmonic[(size_t) bin] = true;
        }
        double rest = 0.0;
        for (size_t bin = 0; bin < power.size(); ++bin)
            if (! harmonic[bin])
                rest += power[bin];
        return 10.0 * std::log10 (std::max (rest, 1.0e-300) / around (f0));
    }
};

inline PowerSpectrum powerSpectrum (const float* signal, int length, double rate, int order = 16)
{
    juce::dsp::FFT fft (order);
    const int size = fft.getSize();
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    for (int i = 0; i < std::min (length, size); ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * i / (size - 1);
        const double window = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase)
                              - 0.01168 * std::cos (3.0 * phase);
        data[(size_t) i] = (float) (window * signal[i]);
    }
    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    PowerSpectrum spectrum { std::vector<double> ((size_t) (size / 2 + 1)), rate / size };
    for (size_t bin = 0; bin < spectrum.power.size(); ++bin)
        spectrum.power[bin] = (double) data[bin] * data[bin];
    return spectrum;
}

/** The RMS of what a signal holds below a frequency (DC included), from its Hann-windowed spectrum over 2^order points
    (the signal cut to that length): what an ideal low-pass would leave of a signal that is alike over the stretch. */
inline double rmsBelow (const float* signal, int length, double rate, double hz, int order = 17)
{
    juce::dsp::FFT fft (order);
    const int size = fft.getSize();
    const int used = std::min (length, size);
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    double windowEnergy = 0.0;
    for (int i = 0; i < used; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / used);
        data[(size_t) i] = (float) (window * signal[i]);
        windowEnergy += window * window;
    }
    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    double power = (double) data[0] * data[0]; // DC, once; every other bin stands for its mirror too
    for (int bin = 1; bin * rate / size < hz && bin < size / 2; ++bin)
        power += 2.0 * (double) data[(size_t) bin] * data[(size_t) bin];
    return windowEnergy > 0.0 ? std::sqrt (power / size / windowEnergy) : 0.0;
}

/** Where the largest of the positive values first ... last lies (first at least 1, last below the values' end), refined
    by a parabola through the logs of it and its neighbours: a fractional index. */
inline double logParabolicPeak (const double* values, size_t first, size_t last)
{
    size_t best = first;
    for (size_t i = first; i <= last; ++i)
        if (values[i] > values[best])
            best = i;

    const auto logValue = [values] (size_t i)
    { return std::log (std::max (values[i], 1.0e-300)); };
    const double left = logValue (best - 1), centre = logValue (best), right = logValue (best + 1);
    const double curvature = left - 2.0 * centre + right;
    const double offset = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
    return (double) best + offset;
}

/** The frequency of the strongest peak between lowHz and highHz in a steady stretch of a signal: the largest bin of its
    power spectrum there, refined by a parabola through the log powers of that bin and its neighbours. */
inline double peakFrequency (const float* signal, int length, double rate, double lowHz, double highHz, int order = 16)
{
    const auto spectrum = powerSpectrum (signal, length, rate, order);
    const auto first = (size_t) std::max (1.0, std::ceil (lowHz / spectrum.binHz));
    const auto last = std::min ((size_t) (highHz / spectrum.binHz), spectrum.power.size() - 2);
    return logParabolicPeak (spectrum.power.data(), first, last) * spectrum.binHz;
}

/** The lag (0 ... maxLag) at which `delayed` matches `reference` best: the largest cross-correlation sum over the
    overlapping samples. */
inline int delayByCrossCorrelation (const float* reference, const float* delayed, int length, int maxLag)
{
    int bestLag = 0;
    double best = -1.0e300;
    for (int lag = 0; lag <= maxLag && lag < length; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i + lag < length; ++i)
            sum += (double) reference[i] * delayed[i + lag];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag;
}
/** How much later (positive) or earlier the level of `delayed` follows that of `reference`, in samples: the lag of
    the best match of their level contours (RMS over 10 ms windows every 0.5 ms, less their means) within
    +-maxOffset samples, refined by a parabola through the match there and at its neighbours. Unlike the waveforms,
    the contours line up however a stage re-synthesises the voice. Both signals are given over `length` samples. */
inline double levelContourOffset (const float* reference, const float* delayed, int length, double rate, int maxOffset)
{
    const int hop = std::max (1, (int) std::lround (0.0005 * rate));
    const int half = std::max (1, (int) std::lround (0.005 * rate));
    const int steps = length / hop;
    const auto contour = [&] (const float* x)
    {
        std::vector<double> levels ((size_t) steps);
        double mean = 0.0;
        for (int k = 0; k < steps; ++k)
        {
            const int first = std::max (0, k * hop - half), last = std::min (length, k * hop + half);
            double sum = 0.0;
            for (int i = first; i < last; ++i)
                sum += (double) x[i] * x[i];
            levels[(size_t) k] = std::sqrt (sum / std::max (1, last - first));
            mean += levels[(size_t) k] / steps;
        }
        for (auto& level : levels)
            level -= mean;
        return levels;
    };
    const auto r = contour (reference), d = contour (delayed);

    // Every lag sums over the same reference steps, those whose partner stays inside at the largest lags.
    const int most = std::max (1, maxOffset / hop + 1);
    const auto match = [&] (int lag)
    {
        double sum = 0.0;
        for (int k = most; k < steps - most; ++k)
            sum += r[(size_t) k] * d[(size_t) (k + lag)];
        return sum;
    };
    std::vector<double> matches ((size_t) (2 * most + 1));
    for (int lag = -most; lag <= most; ++lag)
        matches[(size_t) (lag + most)] = match (lag);
    const auto best = (int) (std::max_element (matches.begin() + 1, matches.end() - 1) - matches.begin());
    const double before = matches[(size_t) best - 1], at = matches[(size_t) best], after = matches[(size_t) best + 1];
    const double curvature = before - 2.0 * at + after;
    const double shift = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return ((double) (best - most) + shift) * hop;
}
} // namespace Measures
