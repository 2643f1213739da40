#include "dsp/pitch/vocoder/SpectralEnvelope.h"

#include "dsp/pitch/vocoder/FftLayer.h"
#include "dsp/pitch/vocoder/Randn.h"
#include "dsp/pitch/vocoder/SpectralFunctions.h"
#include "dsp/pitch/vocoder/WindowedWaveform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vocoder
{
namespace
{
constexpr double defaultQ1 = -0.15;
constexpr double defaultF0Floor = 71.0;
constexpr double unvoicedF0 = 500.0;                                // Hz: the F0 an unvoiced frame is analysed at
constexpr double windowPeriods = 3.0;                               // the window spans three periods of the F0
constexpr double binNoise = std::numeric_limits<double>::epsilon(); // keeps every bin above 0 for the logarithm

// A silent frame still gets a spectrum that is not exactly 0.
constexpr FrameWindow envelopeWindow { FrameWindow::Shape::hanning, windowPeriods, true, 1.0e-12 };

/** One call of EstimateEnvelope: the FFT records and the scratch every frame reuses. */
class EnvelopeEstimator
{
public:
    EnvelopeEstimator (const double* signal, int signalLength, int sampleRate, const EnvelopeOption& settings)
        : x (signal),
          length (signalLength),
          fs (sampleRate),
          option (settings),
          fftSize (settings.fft_size),
          lastBin (fftSize / 2),
          lowestF0 (GetF0FloorForEnvelope (sampleRate, fftSize))
    {
        InitializeForwardRealFFT (fftSize, &forward);
        InitializeInverseRealFFT (fftSize, &inverse);
        power.resize ((size_t) lastBin + 1);
        randn_reseed (&noise);
    }

    void estimate (double time, double f0, double* row)
    {
        const double f = f0 > lowestF0 && std::isfinite (f0) ? f0 : unvoicedF0;

        windowedSpectrum (time, f);
        DCCorrection (power.data(), f, fs, fftSize, power.data());
        LinearSmoothing (power.data(), f * 2.0 / 3.0, fs, fftSize, power.data());
        for (auto& bin : power)
            bin += std::abs (randn (&noise)) * binNoise;

        lifter (f, row);
    }

private:
    /** The power spectrum of the frame under a Hanning window of three periods with unit energy. */
    void windowedSpectrum (double time, double f)
    {
        auto& waveform = forward.waveform;
        std::fill (waveform.begin(), waveform.end(), 0.0);
        windower.cut (x, length, fs, f, time, envelopeWindow, &noise, waveform.data(), fftSize);

        fft_execute (forward.forward_fft);
        for (int k = 0; k <= lastBin; ++k)
            power[(size_t) k] = std::norm (forward.spectrum[(size_t) k]);
    }

    /** Smooths the log spectrum over one period of the F0 in the cepstrum and restores what the smoothing dulled:
        the sinc lifter of the period and the recovery lifter of q1, then back to powers. */
    void lifter (double f, double* row)
    {
        auto& logSpectrum = forward.waveform;
        for (int k = 0; k <= lastBin; ++k)
            logSpectrum[(size_t) k] = std::log (power[(size_t) k]);
        for (int k = 1; k < lastBin; ++k)
            logSpectrum[(size_t) (fftSize - k)] = logSpectrum[(size_t) k];
        fft_execute (forward.forward_fft);

        const double q1 = option.q1;
        for (int k = 0; k <= lastBin; ++k)
        {
            const double quefrency = std::numbers::pi * f * k / fs;
            const double smoothing = k == 0 ? 1.0 : std::sin (quefrency) / quefrency;
            const double recovery = (1.0 - 2.0 * q1) + 2.0 * q1 * std::cos (2.0 * quefrency);
            inverse.spectrum[(size_t) k] = { forward.spectrum[(size_t) k].real() * smoothing * recovery / fftSize, 0.0 };
        }
        fft_execute (inverse.inverse_fft);

        for (int k = 0; k <= lastBin; ++k)
            row[k] = std::exp (inverse.waveform[(size_t) k]);
    }

    const double* x;
    int length, fs;
    EnvelopeOption option;
    int fftSize, lastBin;
    double lowestF0;
    ForwardRealFFT forward;
    InverseRealFFT inverse;
    std::vector<double> power;
    WindowedWaveform windower;
    RandnState noise {};
};

bool isUsableFftSize (int n) noexcept
{
    return n >= 4 && std::has_single_bit ((unsigned int) n);
}
} // namespace

void InitializeEnvelopeOption (int fs, EnvelopeOption* option) noexcept
{
    option->q1 = defaultQ1;
    option->f0_floor = defaultF0Floor;
    option->fft_size = GetFFTSizeForEnvelope (fs, option);
}

int GetFFTSizeForEnvelope (int fs, const EnvelopeOption* option) noexcept
{
    constexpr double largestWindow = 1 << 29;
    const double windowLength = windowPeriods * fs / option->f0_floor + 1.0;
    return windowLength >= 1.0 && windowLength < largestWindow ? GetSuitableFFTSize ((int) windowLength) : 0;
}

double GetF0FloorForEnvelope (int fs, int fft_size) noexcept
{
    return windowPeriods * fs / (fft_size - windowPeriods);
}

void EstimateEnvelope (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
                       const EnvelopeOption* option, double** spectrogram)
{
    if (x_length < 1 || fs <= 0 || ! isUsableFftSize (option->fft_size))
        return;

    EnvelopeEstimator estimator (x, x_length, fs, *option);
    for (int i = 0; i < f0_length; ++i)
        estimator.estimate (temporal_positions[i], f0[i], spectrogram[i]);
}
} // namespace vocoder
