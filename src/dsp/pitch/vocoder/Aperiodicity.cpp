#include "dsp/pitch/vocoder/Aperiodicity.h"

#include "dsp/pitch/vocoder/FftLayer.h"
#include "dsp/pitch/vocoder/MatlabFunctions.h"
#include "dsp/pitch/vocoder/SpectralFunctions.h"
#include "dsp/pitch/vocoder/WindowedWaveform.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace vocoder
{
namespace
{
constexpr double fullAperiodicity = 0.999999999999;
constexpr double defaultThreshold = 0.85;

constexpr double lowestVoicingF0 = 40.0; // Hz: the voicing test's longest window is three periods of it
constexpr double lowestBandF0 = 47.0;    // Hz: the band analysis's longest window is four periods of it
constexpr double bandWidth = 3000.0;     // Hz, also the spacing of the band centres
constexpr double highestBandCentre = 15000.0;
constexpr double floorDb = -60.0;      // the band curve at 0 Hz
constexpr double nyquistDb = -1.0e-12; // and at fs / 2

// Every window gets a little noise, so that no frame is exactly 0.
constexpr double windowNoise = 1.0e-6;
constexpr FrameWindow voicingWindow { FrameWindow::Shape::blackman, 3.0, false, windowNoise };
constexpr FrameWindow centroidWindow { FrameWindow::Shape::blackman, 4.0, false, windowNoise };
constexpr FrameWindow powerWindow { FrameWindow::Shape::hanning, 4.0, false, windowNoise };

/** The FFT that holds a window of so many periods of the lowest F0: the power of two above periods fs / f0 + 1. */
int fftSizeFor (int fs, double periods, double lowestF0) noexcept
{
    return GetSuitableFFTSize ((int) (periods * fs / lowestF0 + 1.0));
}

int binAtOrAbove (double hz, int fs, int fftSize) noexcept
{
    return std::min ((int) std::ceil (hz * fftSize / fs), fftSize / 2);
}

/** The voicing test of one frame through a caller's FFT record and windower. */
double voicingMeasure (const double* x, int x_length, int fs, double t, double f0, ForwardRealFFT& fft, WindowedWaveform& windower,
                       RandnState& noise)
{
    if (! (f0 > 0.0))
        return 0.0;

    auto& waveform = fft.waveform;
    std::fill (waveform.begin(), waveform.end(), 0.0);
    windower.cut (x, x_length, fs, std::max (f0, lowestVoicingF0), t, voicingWindow, &noise, waveform.data(), fft.fft_size);
    fft_execute (fft.forward_fft);

    // The power from just above 100 Hz, summed up to 4 kHz and up to 7.9 kHz.
    const int lowest = binAtOrAbove (100.0, fs, fft.fft_size);
    const int middle = binAtOrAbove (4000.0, fs, fft.fft_size);
    const int highest = binAtOrAbove (7900.0, fs, fft.fft_size);
    double below = 0.0, total = 0.0;
    for (int k = lowest + 1; k <= highest; ++k)
    {
        const double power = std::norm (fft.spectrum[(size_t) k]);
        total += power;
        below += k <= middle ? power : 0.0;
    }
    return total > 0.0 ? below / total : 0.0;
}

/** One call of EstimateAperiodicity: the FFT records and the scratch every frame reuses. */
class AperiodicityEstimator
{
public:
    AperiodicityEstimator (const double* signal, int signalLength, int sampleRate, int rowFftSize)
        : x (signal),
          length (signalLength),
          fs (sampleRate),
          bands (GetAperiodicityBandCount (sampleRate)),
          fftSize (fftSizeFor (sampleRate, centroidWindow.periods, lowestBandF0)),
          lastBin (fftSize / 2),
          bandHalfLength ((int) (bandWidth * fftSize / sampleRate)),
          bandLength (2 * bandHalfLength + 1)
    {
        randn_reseed (&noise);
        InitializeForwardRealFFT (fftSizeFor (sampleRate, voicingWindow.periods, lowestVoicingF0), &voicingFft);
        InitializeForwardRealFFT (fftSize, &fft);
        firstSpectrum.resize ((size_t) lastBin + 1);
        centroid.resize ((size_t) lastBin + 1);
        smoothedPower.resize ((size_t) lastBin + 1);
        groupDelay.resize ((size_t) lastBin + 1);
        bandPower.resize ((size_t) lastBin + 1);
        bandWindow.resize ((size_t) bandLength);
        NuttallWindow (bandLength, bandWindow.data());

        // The band curve's axis: 0 Hz, the band centres and fs / 2; and the frequencies of the rows' bins.
        bandAxis.push_back (0.0);
        for (int i = 1; i <= bands; ++i)
            bandAxis.push_back (bandWidth * i);
        bandAxis.push_back (fs / 2.0);
        bandCurve.resize (bandAxis.size());
        rowFrequencies.resize ((size_t) (rowFftSize / 2 + 1));
        for (size_t k = 0; k < rowFrequencies.size(); ++k)
            rowFrequencies[k] = (double) k * fs / rowFftSize;
    }

    double voicing (double t, double f0)
    {
        return voicingMeasure (x, length, fs, t, f0, voicingFft, windower, noise);
    }

    void estimate (double t, double f0, double* row)
    {
        const double f = std::max (f0, lowestBandF0);
        smoothGroupDelay (t, f);

        bandCurve.front() = floorDb;
        for (int i = 0; i < bands; ++i)
            bandCurve[(size_t) i + 1] = std::min (0.0, bandAperiodicity (i) + (f - 100.0) / 50.0);
        bandCurve.back() = nyquistDb;

        const auto bins = (int) rowFrequencies.size();
        interp1 (bandAxis.data(), bandCurve.data(), (int) bandAxis.size(), rowFrequencies.data(), bins, row);
        for (int k = 0; k < bins; ++k)
            row[k] = std::pow (10.0, row[k] / 20.0);
    }

private:
    /** The group delay of the frame (the centroid of two windows a quarter period apart over the smoothed power),
        smoothed over half the F0, less its own smoothing over the F0: what is left is its fine structure. */
    void smoothGroupDelay (double t, double f)
    {
        std::fill (centroid.begin(), centroid.end(), 0.0);
        addCentroid (t - 0.25 / f, f);
        addCentroid (t + 0.25 / f, f);
        DCCorrection (centroid.data(), f, fs, fftSize, centroid.data());

        std::fill (fft.waveform.begin(), fft.waveform.end(), 0.0);
        windower.cut (x, length, fs, f, t, powerWindow, &noise, fft.waveform.data(), fftSize);
        fft_execute (fft.forward_fft);
        for (int k = 0; k <= lastBin; ++k)
            smoothedPower[(size_t) k] = std::norm (fft.spectrum[(size_t) k]);
        DCCorrection (smoothedPower.data(), f, fs, fftSize, smoothedPower.data());
        LinearSmoothing (smoothedPower.data(), f, fs, fftSize, smoothedPower.data());

        for (int k = 0; k <= lastBin; ++k)
            groupDelay[(size_t) k] = centroid[(size_t) k] / smoothedPower[(size_t) k];
        LinearSmoothing (groupDelay.data(), f / 2.0, fs, fftSize, groupDelay.data());
        LinearSmoothing (groupDelay.data(), f, fs, fftSize, smoothedPower.data()); // its trend, into free scratch
        for (int k = 0; k <= lastBin; ++k)
            groupDelay[(size_t) k] -= smoothedPower[(size_t) k];
    }

    /** Adds the frame's energy centroid per bin, re1 re2 + im1 im2, from the spectra of the windowed frame (scaled to
        unit energy) and of the same frame with sample n weighted by n + 1. */
    void addCentroid (double t, double f)
    {
        auto& waveform = fft.waveform;
        std::fill (waveform.begin(), waveform.end(), 0.0);
        const int frameLength = windower.cut (x, length, fs, f, t, centroidWindow, &noise, waveform.data(), fftSize);

        double energy = 0.0;
        for (int n = 0; n < frameLength; ++n)
            energy += waveform[(size_t) n] * waveform[(size_t) n];
        const double scale = 1.0 / std::sqrt (energy);
        for (int n = 0; n < frameLength; ++n)
            waveform[(size_t) n] *= scale;

        fft_execute (fft.forward_fft);
        std::copy_n (fft.spectrum.begin(), lastBin + 1, firstSpectrum.begin());

        for (int n = 0; n < frameLength; ++n)
            waveform[(size_t) n] *= n + 1.0;
        fft_execute (fft.forward_fft);

        for (int k = 0; k <= lastBin; ++k)
        {
            const auto a = firstSpectrum[(size_t) k], b = fft.spectrum[(size_t) k];
            centroid[(size_t) k] += a.real() * b.real() + a.imag() * b.imag();
        }
    }

    /** The band's aperiodicity in dB: how much of the power of its windowed group delay lies outside the strongest
        bins, the few that a periodic frame's smooth group delay would fill. */
    double bandAperiodicity (int band)
    {
        auto& waveform = fft.waveform;
        std::fill (waveform.begin(), waveform.end(), 0.0);
        const int centre = (int) (bandWidth * (band + 1) * fftSize / fs);
        for (int j = 0; j < bandLength; ++j)
            waveform[(size_t) j] = groupDelay[(size_t) (centre - bandHalfLength + j)] * bandWindow[(size_t) j];
        fft_execute (fft.forward_fft);

        for (int k = 0; k <= lastBin; ++k)
            bandPower[(size_t) k] = std::norm (fft.spectrum[(size_t) k]);

        // The power of all but the strongest r + 1 bins: the weakest lastBin - r, brought to the front in any order.
        const int strongest = matlab_round (8.0 * fftSize / bandLength);
        const auto weakest = bandPower.begin() + (lastBin - strongest);
        std::nth_element (bandPower.begin(), weakest, bandPower.end());
        const double rest = std::accumulate (bandPower.begin(), weakest, 0.0);
        const double total = std::accumulate (weakest, bandPower.end(), rest);
        return total > 0.0 ? 10.0 * std::log10 (rest / total) : 0.0;
    }

    const double* x;
    int length, fs, bands;
    int fftSize, lastBin, bandHalfLength, bandLength;
    ForwardRealFFT voicingFft, fft;
    WindowedWaveform windower;
    RandnState noise {};
    std::vector<fft_complex> firstSpectrum;
    std::vector<double> centroid, smoothedPower, groupDelay, bandPower, bandWindow;
    std::vector<double> bandAxis, bandCurve, rowFrequencies;
};
} // namespace

void InitializeAperiodicityOption (AperiodicityOption* option) noexcept
{
    option->threshold = defaultThreshold;
}

int GetAperiodicityBandCount (int fs) noexcept
{
    return std::max (0, (int) (std::min (highestBandCentre, fs / 2.0 - bandWidth) / bandWidth));
}

double GetAperiodicityVoicingMeasure (const double* x, int x_length, int fs, double temporal_position, double f0, RandnState* noise)
{
    if (x_length < 1 || fs <= 0)
        return 0.0;

    ForwardRealFFT fft;
    InitializeForwardRealFFT (fftSizeFor (fs, voicingWindow.periods, lowestVoicingF0), &fft);
    WindowedWaveform windower;
    return voicingMeasure (x, x_length, fs, temporal_position, f0, fft, windower, *noise);
}

void EstimateAperiodicity (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
                           int fft_size, const AperiodicityOption* option, double** aperiodicity)
{
    const int bins = fft_size / 2 + 1;
    for (int i = 0; i < f0_length; ++i)
        std::fill_n (aperiodicity[i], std::max (bins, 0), fullAperiodicity);

    if (x_length < 1 || fs <= 0 || fft_size < 1)
        return;

    AperiodicityEstimator estimator (x, x_length, fs, fft_size);

    // Every frame takes the voicing test first, in order, and only those that pass it are analysed.
    std::vector<double> measures ((size_t) std::max (f0_length, 0));
    for (int i = 0; i < f0_length; ++i)
        measures[(size_t) i] = estimator.voicing (temporal_positions[i], f0[i]);

    for (int i = 0; i < f0_length; ++i)
        if (f0[i] > 0.0 && measures[(size_t) i] > option->threshold)
            estimator.estimate (temporal_positions[i], f0[i], aperiodicity[i]);
}
} // namespace vocoder
