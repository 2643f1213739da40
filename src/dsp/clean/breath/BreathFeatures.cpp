/*
 * Turns one window of samples into the classifier's feature row. extract sets the duration and
 * runs three measurements, for levels and envelope, for the spectrum, and for crossings and
 * quarter levels. Each writes its own entries of the shared row, and together they fill all 22, so
 * nothing stays from the window before. They read the samples and not each other's entries, so
 * their order is free. The Hann window, FFT plans and buffers are kept between calls, so two
 * threads must not use one extractor at once.
 */
#include "dsp/clean/breath/BreathFeatures.h"

#include "dsp/clean/breath/BreathCandidateWindow.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
// Added before logarithms and divisions so that silence gives finite features: an all-zero window
// has an rms of sqrt(1e-12) = 1e-6, about -120 dB.
constexpr double magnitudeGuard = 1.0e-12;

struct Band
{
    BreathFeature::Index feature;
    double lowHz;
    double highHz; // exclusive
};

// Bins below 20 Hz or from 16 kHz up belong to no band but still count in the total, so the four
// shares may add up to less than 1.
constexpr Band bands[] = { { BreathFeature::bandLow, 20.0, 250.0 },
                           { BreathFeature::bandLowMid, 250.0, 1000.0 },
                           { BreathFeature::bandMid, 1000.0, 5000.0 },
                           { BreathFeature::bandHigh, 5000.0, 16000.0 } };

int sign (float x) noexcept { return (x > 0.0f) - (x < 0.0f); }

// Accumulates in double, since a float sum over a long window would lose small squares next to a
// large total.
double sumOfSquares (const float* samples, int64_t begin, int64_t end) noexcept
{
    double sum = 0.0;
    for (auto i = begin; i < end; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return sum;
}
} // namespace

const breathforest::FeatureRow& BreathFeatureExtractor::extract (const float* samples, int numSamples)
{
    // The measurements divide by numSamples, and this check acts in debug builds only, so the
    // caller has to keep the rule.
    jassert (numSamples >= 1);
    row[BreathFeature::durationSec] = static_cast<float> (numSamples / breathFeatureRate);
    measureTimeDomain (samples, numSamples);
    measureSpectrum (samples, numSamples);
    measureCrossingsAndQuarters (samples, numSamples);
    return row;
}

void BreathFeatureExtractor::measureTimeDomain (const float* samples, int numSamples) noexcept
{
    float peak = 1.0e-12f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    const auto rms = static_cast<float> (std::sqrt (sumOfSquares (samples, 0, numSamples) / numSamples + magnitudeGuard));
    row[BreathFeature::peak] = peak;
    row[BreathFeature::rms] = rms;
    row[BreathFeature::rmsDb] = 20.0f * std::log10 (rms + 1.0e-12f);
    row[BreathFeature::crest] = peak / (rms + 1.0e-12f);

    const auto tenthOfPeak = 0.1f * peak;
    const auto halfOfPeak = 0.5f * peak;
    // -1 means not found. In an all-zero window the peak is its 1e-12 floor and no sample reaches
    // a tenth of it, so the positions and the active time become 0 while halfPeakSec becomes the
    // whole window length.
    int first = -1, last = -1, firstHalf = -1;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto magnitude = std::abs (samples[i]);

        if (magnitude >= tenthOfPeak)
        {
            if (first < 0)
                first = i;
            last = i;
        }

        if (firstHalf < 0 && magnitude >= halfOfPeak)
            firstHalf = i;
    }

    const auto n = static_cast<double> (numSamples);
    // With 100 samples, a first hit at 10 and a last at 59, onsetPos is 0.1, offsetPos 0.59 and
    // the active time covers 50 samples, both ends included.
    row[BreathFeature::onsetPos] = first >= 0 ? static_cast<float> (first / n) : 0.0f;
    row[BreathFeature::offsetPos] = first >= 0 ? static_cast<float> (last / n) : 0.0f;
    row[BreathFeature::activeSec] = first >= 0 ? static_cast<float> ((last - first + 1) / breathFeatureRate) : 0.0f;
    row[BreathFeature::halfPeakSec] = static_cast<float> ((firstHalf >= 0 ? firstHalf : numSamples) / breathFeatureRate);
}

void BreathFeatureExtractor::measureSpectrum (const float* samples, int numSamples)
{
    // A window of 1000 samples gets a 1024-point FFT with 513 bins, about 43 Hz apart. The bins
    // above those mirror them for real input and are not read.
    const auto fftSize = juce::nextPowerOfTwo (numSamples);
    const auto numBins = static_cast<size_t> (fftSize / 2 + 1);
    const auto& window = hannWindow (numSamples);

    if (timeSignal.size() < static_cast<size_t> (fftSize))
    {
        timeSignal.resize (static_cast<size_t> (fftSize));
        spectrum.resize (static_cast<size_t> (fftSize));
    }

    for (int k = 0; k < numSamples; ++k)
        timeSignal[(size_t) k] = { samples[k] * window[(size_t) k], 0.0f };
    // The buffers never shrink, so samples of an earlier, longer window may still lie behind this
    // one; the padding has to overwrite them up to fftSize.
    std::fill (timeSignal.begin() + numSamples, timeSignal.begin() + fftSize, std::complex<float> {});
    fftOfOrder (juce::findHighestSetBit (static_cast<juce::uint32> (fftSize))).perform (timeSignal.data(), spectrum.data(), false);

    // Sized exactly, unlike the FFT buffers, because the roll-off search runs to the end of this
    // vector.
    runningSums.resize (numBins);
    const auto binHz = breathFeatureRate / fftSize;
    double total = 0.0, weighted = 0.0, logSum = 0.0, offsetSum = 0.0;
    std::array<double, std::size (bands)> bandSums {};

    for (size_t k = 0; k < numBins; ++k)
    {
        const auto magnitude = std::abs (spectrum[k]);
        const auto frequency = static_cast<double> (k) * binHz;
        total += magnitude;
        runningSums[k] = total;
        weighted += frequency * magnitude;
        logSum += std::log (magnitude + magnitudeGuard);
        offsetSum += magnitude + magnitudeGuard;

        for (size_t b = 0; b < std::size (bands); ++b)
            if (frequency >= bands[b].lowHz && frequency < bands[b].highHz)
                bandSums[b] += magnitude;
    }

    const auto rolloffHz = [&] (double share)
    {
        // Magnitudes are not negative, so the running sums ascend as the binary search needs. For
        // sums 1, 2, 3, 4 and a share of 0.85 the target is 3.4, which gives bin 3.
        const auto first = std::lower_bound (runningSums.begin(), runningSums.end(), share * total) - runningSums.begin();
        return static_cast<float> (static_cast<double> (std::min<size_t> ((size_t) first, numBins - 1)) * binHz);
    };

    const auto bins = static_cast<double> (numBins);
    row[BreathFeature::centroidHz] = static_cast<float> (weighted / (magnitudeGuard + total));
    row[BreathFeature::rolloff85Hz] = rolloffHz (0.85);
    row[BreathFeature::rolloff95Hz] = rolloffHz (0.95);
    // The exponential of the mean logarithm is the geometric mean. Both means include the guard,
    // so a silent spectrum gives 1 and not 0 / 0.
    row[BreathFeature::flatness] = static_cast<float> (std::exp (logSum / bins) / (offsetSum / bins));

    for (size_t b = 0; b < std::size (bands); ++b)
        row[bands[b].feature] = static_cast<float> (bandSums[b] / (magnitudeGuard + total));
}

void BreathFeatureExtractor::measureCrossingsAndQuarters (const float* samples, int numSamples) noexcept
{
    int64_t halfCrossings = 0;
    // A step from + to - adds 2, a step to or from zero adds 1, so the samples 1, 0, -1 add up to
    // 2 and count as one crossing after the factor 0.5.
    for (int i = 1; i < numSamples; ++i)
        halfCrossings += std::abs (sign (samples[i]) - sign (samples[i - 1]));

    row[BreathFeature::zeroCrossRate] = numSamples > 1 ? static_cast<float> (0.5 * static_cast<double> (halfCrossings) / (numSamples - 1)) : 0.0f;

    const int64_t n = numSamples;
    // Integer bounds leave no sample out: 10 samples split into 2, 3, 2 and 3. Under 4 samples
    // some quarters are empty and report 0. The 64-bit type keeps 3 * n from overflowing.
    const int64_t bounds[] = { 0, n / 4, n / 2, 3 * n / 4, n };
    const BreathFeature::Index quarters[] = { BreathFeature::rmsQ1, BreathFeature::rmsQ2, BreathFeature::rmsQ3, BreathFeature::rmsQ4 };

    for (size_t q = 0; q < std::size (quarters); ++q)
    {
        const auto count = bounds[q + 1] - bounds[q];
        row[quarters[q]] = count > 0 ? static_cast<float> (std::sqrt (sumOfSquares (samples, bounds[q], bounds[q + 1]) / static_cast<double> (count) + magnitudeGuard))
                                     : 0.0f;
    }
}

const std::vector<float>& BreathFeatureExtractor::hannWindow (int numSamples)
{
    // The length alone identifies the cached window, so a run of windows of equal length computes
    // it once.
    if (hann.size() == static_cast<size_t> (numSamples))
        return hann;

    hann.resize (static_cast<size_t> (numSamples));

    // The formula below divides by numSamples - 1, which is 0 here.
    if (numSamples == 1)
    {
        hann[0] = 1.0f;
        return hann;
    }

    for (int k = 0; k < numSamples; ++k)
        hann[(size_t) k] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / (numSamples - 1)));

    return hann;
}

juce::dsp::FFT& BreathFeatureExtractor::fftOfOrder (int order)
{
    // One plan per order, built at first use; order 10 serves every window of 513 to 1024 samples.
    auto& fft = ffts[(size_t) order];
    if (fft == nullptr)
        fft = std::make_unique<juce::dsp::FFT> (order);
    return *fft;
}

} // namespace ZuvovIvez
