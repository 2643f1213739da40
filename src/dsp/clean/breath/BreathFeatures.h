#pragma once

#include "dsp/clean/breath/BreathForest.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <memory>
#include <vector>

namespace ZuvovIvez
{

/** The breath classifier's input row, in order. Times and frequencies assume a window at 44.1 kHz. */
namespace BreathFeature
{
enum Index : int
{
    durationSec, // N / 44100
    peak,        // largest |x|, at least 1e-12
    rms,
    rmsDb,
    crest,       // peak / rms
    onsetPos,    // first sample at 10 % of the peak, as a fraction of N
    offsetPos,   // last sample at 10 % of the peak, as a fraction of N
    activeSec,   // seconds from the first to the last sample at 10 % of the peak
    halfPeakSec, // seconds to the first sample at half the peak
    centroidHz,  // spectral centroid of the Hann-windowed magnitude spectrum
    rolloff85Hz, // frequency below which 85 % of the magnitude sum lies
    rolloff95Hz,
    flatness,      // geometric over arithmetic mean of the magnitudes
    bandLow,       // share of the magnitude sum in 20 .. 250 Hz
    bandLowMid,    // 250 .. 1000 Hz
    bandMid,       // 1000 .. 5000 Hz
    bandHigh,      // 5000 .. 16000 Hz
    zeroCrossRate, // sign changes per sample pair, a change to or from 0 counting half
    rmsQ1,         // RMS of each quarter of the window
    rmsQ2,
    rmsQ3,
    rmsQ4,
    count
};
} // namespace BreathFeature

static_assert (BreathFeature::count == breathforest::numFeatures);

/** Computes the classifier's feature row of one window at 44.1 kHz: time-domain levels and envelope positions, the
    magnitude spectrum of the Hann-windowed window zero-padded to the next power of two, zero crossings and quarter
    levels. Off the audio thread: it keeps its scratch buffers and FFT plans between windows and grows them when a
    longer window comes. */
class BreathFeatureExtractor
{
public:
    /** The row of `numSamples` (at least 1) samples; stays valid until the next call. */
    const breathforest::FeatureRow& extract (const float* samples, int numSamples);

private:
    void measureTimeDomain (const float* samples, int numSamples) noexcept;
    void measureSpectrum (const float* samples, int numSamples);
    void measureCrossingsAndQuarters (const float* samples, int numSamples) noexcept;

    const std::vector<float>& hannWindow (int numSamples);
    juce::dsp::FFT& fftOfOrder (int order);

    static constexpr int maxOrder = 30;

    breathforest::FeatureRow row {};
    std::array<std::unique_ptr<juce::dsp::FFT>, maxOrder + 1> ffts;
    std::vector<float> hann;
    std::vector<std::complex<float>> timeSignal;
    std::vector<std::complex<float>> spectrum;
    std::vector<double> runningSums;
};

} // namespace ZuvovIvez
