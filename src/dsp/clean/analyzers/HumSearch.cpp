/*
 * Looks for 50 or 60 Hz hum in the noise between the louder parts of a capture.
 * noiseWindowSpectrum averages the power spectra of the windows that isNoiseWindow accepts;
 * findHum turns that average into dB and lets testSeries score the harmonics of both base
 * frequencies. Both steps need the same sample rate, as bin frequencies are worked out from it and
 * the spectrum's size.
 */
#include "dsp/clean/analyzers/HumSearch.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace ZuvovIvez::HumSearch
{
namespace
{
constexpr int64_t frameLength = 256;
constexpr int smallestOrder = 11;
constexpr double widestBinHz = 6.0;
constexpr int64_t stopPollInterval = 4096;
constexpr int64_t progressInterval = 131072;
constexpr double powerFloor = 1.0e-20;

/** Whether the window starting at t is noise: its loudest frame within 0.3 ... 4 x the floor. */
bool isNoiseWindow (int64_t t, int64_t windowLength, const std::vector<float>& frameLevels, float noiseFloor)
{
    if (frameLevels.empty())
        return false;

    const auto first = static_cast<size_t> (t / frameLength);
    // Both frame indices are inclusive: a window of 8192 samples at 2048 covers frames 8 to 39.
    // The end is cut to the levels that exist.
    const auto last = std::min (static_cast<size_t> ((t + windowLength - 1) / frameLength), frameLevels.size() - 1);

    if (first > last)
        return false;

    const auto loudest = *std::max_element (frameLevels.begin() + (std::ptrdiff_t) first, frameLevels.begin() + (std::ptrdiff_t) last + 1);
    // Judging by the loudest frame lets a single loud one rule the window out, while the lower
    // limit rejects windows far quieter than the floor.
    return loudest >= 0.3f * noiseFloor && loudest <= 4.0f * noiseFloor;
}

// The score of one base frequency. The levels are weighted heights above the local background in
// dB, not absolute levels, and stay 0 for harmonics that didn't count.
struct Series
{
    double sum = 0.0;
    int found = 0;
    std::array<float, numHarmonics> levelDb {};

    // One strong peak isn't enough: 20 dB alone fails, while 8 and 7 dB together pass.
    bool valid() const noexcept { return sum >= 14.0 && found >= 2; }
};

/** The median of the levels 2 ... 12 bins either side of p (within bins 1 ... 1024), the upper middle one of an even
    count; -200 when there is none. */
double backgroundAround (const std::vector<double>& levelDb, int p)
{
    const auto numBins = (int) levelDb.size();
    std::array<double, 22> around {};
    size_t count = 0;

    // The peak and its direct neighbours are left out because the Hann window spreads a tone into
    // them.
    for (int m = -12; m <= 12; ++m)
        if (std::abs (m) >= 2 && p + m >= 1 && p + m <= numBins - 1)
            around[count++] = levelDb[(size_t) (p + m)];

    if (count == 0)
        return -200.0;

    const auto middle = around.begin() + (std::ptrdiff_t) (count / 2);
    std::nth_element (around.begin(), middle, around.begin() + (std::ptrdiff_t) count);
    return *middle;
}

Series testSeries (const std::vector<double>& levelDb, double baseHz, double sampleRate)
{
    const auto numBins = (int) levelDb.size();
    // The spectrum has half the transform length plus one bins, so this is the rate over that
    // length: 5.86 Hz at 48 kHz with 8192 samples.
    const auto binHz = sampleRate / (2.0 * (numBins - 1));
    const auto tolerance = 0.5 * binHz + 1.5;
    const auto y = [&levelDb] (int bin)
    { return levelDb[(size_t) bin]; };
    Series series;

    for (int k = 1; k <= numHarmonics; ++k)
    {
        const auto hz = k * baseHz;
        const auto i = (int) std::lround (hz / binHz);

        // The peak may move one bin from i and its own neighbours are read too, so two bins must
        // remain on either side.
        if (i < 2 || i > numBins - 3)
            break;

        auto p = y (i - 1) > y (i) ? i - 1 : i;

        if (y (i + 1) > y (p))
            p = i + 1;

        // Fits a parabola through the peak and its neighbours to place it between bins: levels 10,
        // 20 and 14 dB put it 0.125 bin up. A flat top keeps the bin's centre.
        const auto curvature = y (p - 1) - 2.0 * y (p) + y (p + 1);
        const auto offset = std::abs (curvature) <= 1.0e-6 ? 0.0 : std::clamp (0.5 * (y (p - 1) - y (p + 1)) / curvature, -0.5, 0.5);
        const auto miss = ((p + offset) * binHz - hz) / tolerance;
        // A peak off by one tolerance keeps about 61 % of its height, so 12 dB still counts as
        // 7.3.
        const auto prominence = std::exp (-0.5 * miss * miss) * (y (p) - backgroundAround (levelDb, p));

        if (prominence > 6.0)
        {
            series.levelDb[(size_t) k - 1] = (float) prominence;
            series.sum += prominence;
            ++series.found;
        }
    }

    return series.valid() ? series : Series {};
}
} // namespace

int fftOrderFor (double sampleRate)
{
    auto order = smallestOrder;

    // At 48 kHz, 2048 and 4096 samples give bins of 23.4 and 11.7 Hz, both too wide, so the order
    // ends at 13.
    while (sampleRate / (double) (1 << order) > widestBinHz)
        ++order;

    return order;
}

std::optional<std::vector<float>> noiseWindowSpectrum (const float* samples, int64_t length, const std::vector<float>& frameLevels,
                                                       float noiseFloor, double sampleRate, AnalysisCheckpoint& checkpoint)
{
    const auto order = fftOrderFor (sampleRate);
    const auto windowLength = (int64_t) 1 << order;
    const auto hop = windowLength / 4;

    if (length < windowLength)
        return std::nullopt;

    juce::dsp::FFT fft (order);
    const auto numBins = (size_t) windowLength / 2 + 1;
    std::vector<float> window ((size_t) windowLength), transform (2 * (size_t) windowLength);
    std::vector<double> accumulated (numBins, 0.0);
    int noiseWindows = 0;

    for (size_t i = 0; i < window.size(); ++i)
        window[i] = (float) (0.5 * (1.0 - std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) windowLength)));

    for (int64_t t = 0; t + windowLength <= length; t += hop)
    {
        // Progress and stop checks come before the noise test, so long stretches without noise
        // windows still report and can be stopped.
        if (t % progressInterval == 0 && checkpoint.reach (0.8f + 0.15f * (float) t / (float) length))
            return std::nullopt;

        if (t % stopPollInterval == 0 && checkpoint.stopRequested())
            return std::nullopt;

        if (! isNoiseWindow (t, windowLength, frameLevels, noiseFloor))
            continue;

        juce::FloatVectorOperations::multiply (transform.data(), samples + t, window.data(), (int) windowLength);
        fft.performRealOnlyForwardTransform (transform.data(), true);

        for (size_t k = 0; k < numBins; ++k)
        {
            const double re = transform[2 * k], im = transform[2 * k + 1];
            // Summing power ignores phase, so a steady tone adds up whatever its phase in each
            // window.
            accumulated[k] += re * re + im * im;
        }

        ++noiseWindows;
    }

    // The caller gets the same empty result as for a stop or a capture that is too short.
    if (noiseWindows == 0)
        return std::nullopt;

    std::vector<float> spectrum (numBins);

    for (size_t k = 0; k < numBins; ++k)
        spectrum[k] = (float) std::max (powerFloor, accumulated[k] / noiseWindows);

    return spectrum;
}

Hum findHum (const std::vector<float>& noiseSpectrum, double sampleRate)
{
    // With fewer than five bins no harmonic could pass testSeries' edge check.
    if (noiseSpectrum.size() < 5 || ! (sampleRate > 0.0))
        return {};

    std::vector<double> levelDb (noiseSpectrum.size());

    for (size_t k = 0; k < levelDb.size(); ++k)
        levelDb[k] = 10.0 * std::log10 (std::max ((double) noiseSpectrum[k], powerFloor));

    const auto fifty = testSeries (levelDb, 50.0, sampleRate);
    const auto sixty = testSeries (levelDb, 60.0, sampleRate);

    // A tie goes to 50 Hz. A series that failed has sum 0, so it can't beat a valid one.
    if (sixty.valid() && sixty.sum > fifty.sum)
        return { 60.0f, sixty.levelDb };

    if (fifty.valid())
        return { 50.0f, fifty.levelDb };

    return {};
}

} // namespace ZuvovIvez::HumSearch
