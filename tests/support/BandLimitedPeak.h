#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The true peak of a signal from its definition, written independently of the code under test: the largest magnitude
// of the band-limited signal through the samples, read at 16 points per sample. Each point is the sum of the samples
// times a sinc windowed by a Kaiser window (beta 12) that reaches 64 samples either side; it passes what lies below
// 0.47 of the rate within about 10^-6, and the samples before and after the buffer count as 0.
namespace BandLimitedPeak
{
inline constexpr int pointsPerSample = 16;
inline constexpr int halfWidth = 64;
inline constexpr double kaiserBeta = 12.0;

/** The modified Bessel function of the first kind, order 0, by its power series. */
inline double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 100 && term > 1e-17 * sum; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/** The weights of the 2 x halfWidth samples around each point: kernel[p][j] weighs the sample j - halfWidth + 1 places
    after the one the point p / 16 of a sample after. */
inline const std::vector<std::vector<double>>& kernel()
{
    static const auto weights = []
    {
        std::vector<std::vector<double>> table (pointsPerSample, std::vector<double> (2 * halfWidth));
        for (int p = 0; p < pointsPerSample; ++p)
            for (int j = 0; j < 2 * halfWidth; ++j)
            {
                const double distance = (double) p / pointsPerSample + (double) (halfWidth - 1 - j); // point - sample
                const double x = juce::MathConstants<double>::pi * distance;
                const double sinc = distance == 0.0 ? 1.0 : std::sin (x) / x;
                const double reach = distance / halfWidth;
                const double window = std::abs (reach) < 1.0 ? besselI0 (kaiserBeta * std::sqrt (1.0 - reach * reach)) / besselI0 (kaiserBeta) : 0.0;
                table[(size_t) p][(size_t) j] = sinc * window;
            }
        return table;
    }();
    return weights;
}

/** The largest magnitude of one channel's band-limited signal over the buffer, at 16 points per sample. */
inline double ofChannel (const juce::AudioBuffer<float>& buffer, int channel)
{
    const int length = buffer.getNumSamples();
    std::vector<double> padded ((size_t) (length + 2 * halfWidth), 0.0);
    for (int i = 0; i < length; ++i)
        padded[(size_t) (i + halfWidth)] = buffer.getSample (channel, i);

    double largest = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double* const window = padded.data() + n + 1; // sample n - halfWidth + 1 onwards
        for (const auto& weights : kernel())
        {
            double point = 0.0;
            for (int j = 0; j < 2 * halfWidth; ++j)
                point += weights[(size_t) j] * window[j];
            largest = std::max (largest, std::abs (point));
        }
    }
    return largest;
}

/** The true peak of the buffer over every channel, in dB (-inf for silence). */
inline double db (const juce::AudioBuffer<float>& buffer)
{
    double largest = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        largest = std::max (largest, ofChannel (buffer, ch));
    return 20.0 * std::log10 (largest);
}
} // namespace BandLimitedPeak
