/*
 * Refines a coarse F0 contour frame by frame, using how fast the phase turns at the low harmonics.
 * For each frame accepted, RefineF0 first has analyse build the spectra around the frame time,
 * then calls fundamental twice on them: with two harmonics for a tentative F0, then with six
 * around that value. The spectra object is shared by the frames only to reuse its buffers; analyse
 * must run before fundamental, which reads what it left.
 */
#include "dsp/pitch/vocoder/F0Analysis.h"

#include "dsp/pitch/vocoder/FftLayer.h"
#include "dsp/pitch/vocoder/MatlabFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vocoder
{
namespace
{
/** The two spectra of one frame: the Blackman-windowed signal and the signal under the window's
    derivative, read as power and as the cross term that gives each bin's instantaneous frequency. */
class InstantaneousFrequency
{
public:
    void analyse (const double* x, int x_length, int fs, double f0, double time)
    {
        const int half = (int) (1.5 * fs / f0 + 1.0);
        const int length = 2 * half + 1;
        const double duration = (double) length / fs;
        // More than twice and at most four times the window length: 48 kHz and 100 Hz give half
        // 721, length 1443 and size 4096.
        size = 1 << (2 + (int) std::log2 (length));

        if (windowed.fft_size != size)
        {
            InitializeForwardRealFFT (size, &windowed);
            InitializeForwardRealFFT (size, &derivative);
            power.resize ((size_t) (size / 2 + 1));
            crossTerm.resize (power.size());
        }

        window.resize ((size_t) length);
        samples.resize ((size_t) length);
        for (int k = 0; k < length; ++k)
        {
            // Positions count from 1, as the window's time axis does; outside the signal its ends repeat.
            const int position = matlab_round (((double) (k - half) / fs + time) * fs);
            // Uses the rounded, unclamped position, so the window stays centred on the exact frame
            // time even when that falls between samples.
            const double u = (position - 1.0) / fs - time;
            const double c = std::cos (2.0 * std::numbers::pi * u / duration);
            samples[(size_t) k] = x[std::clamp (position, 1, x_length) - 1];
            window[(size_t) k] = 0.42 + 0.5 * c + 0.08 * (2.0 * c * c - 1.0); // Blackman: cos 2a = 2 cos^2 a - 1
        }

        // The transform is longer than the window, so the tail must be zero and not hold an
        // earlier frame's samples.
        std::fill (windowed.waveform.begin(), windowed.waveform.end(), 0.0);
        std::fill (derivative.waveform.begin(), derivative.waveform.end(), 0.0);
        for (int k = 0; k < length; ++k)
        {
            const double before = k > 0 ? window[(size_t) (k - 1)] : 0.0;
            const double after = k + 1 < length ? window[(size_t) (k + 1)] : 0.0;
            windowed.waveform[(size_t) k] = samples[(size_t) k] * window[(size_t) k];
            // Negated central difference, with the window taken as 0 beyond its ends; the sign
            // matches a window sliding forward in time.
            derivative.waveform[(size_t) k] = samples[(size_t) k] * -(after - before) / 2.0;
        }

        fft_execute (windowed.forward_fft);
        fft_execute (derivative.forward_fft);

        for (size_t k = 0; k < power.size(); ++k)
        {
            const auto a = windowed.spectrum[k], b = derivative.spectrum[k];
            power[k] = std::norm (a);
            // Imaginary part of conj (a) b; divided by the power it is the offset from the bin's
            // frequency in radians per sample.
            crossTerm[k] = a.real() * b.imag() - a.imag() * b.real();
        }
    }

    /** The amplitude-weighted mean of the first harmonics' instantaneous frequencies, each divided by its
        harmonic number: the F0 they agree on near f0. */
    double fundamental (int fs, double f0, int harmonics) const
    {
        double weightedFrequency = 0.0, weightedNumber = 0.0;

        for (int i = 1; i <= harmonics; ++i)
        {
            // With size 4096 at 48 kHz, harmonic 2 of 100 Hz falls on bin 17 (199.2 Hz) and the
            // cross term supplies the remainder. The cap matters when a tentative F0 above fs / 12
            // puts harmonic 6 past fs / 2.
            const int bin = std::min (matlab_round (f0 * size / fs * i), size / 2);
            const double frequency = power[(size_t) bin] == 0.0
                                         ? 0.0
                                         : (double) bin * fs / size + crossTerm[(size_t) bin] / power[(size_t) bin] * fs / (2.0 * std::numbers::pi);
            const double amplitude = std::sqrt (power[(size_t) bin]);
            weightedFrequency += amplitude * frequency;
            weightedNumber += amplitude * i;
        }

        return weightedFrequency / (weightedNumber + 1.0e-12);
    }

private:
    int size = 0;
    ForwardRealFFT windowed, derivative;
    std::vector<double> window, samples, power, crossTerm;
};

constexpr double lowestRefinedF0 = 40.0;
constexpr double largestRefinementStep = 0.2;
} // namespace

void RefineF0 (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
               double* refined_f0)
{
    InstantaneousFrequency spectra;

    for (int i = 0; i < f0_length; ++i)
    {
        const double initial = f0[i];
        // Also keeps a zero F0 out of the window length's division, and an empty signal out of the
        // clamp.
        if (x_length < 1 || initial <= lowestRefinedF0 || initial > fs / 12.0)
        {
            refined_f0[i] = 0.0;
            continue;
        }

        spectra.analyse (x, x_length, fs, initial, temporal_positions[i]);
        const double tentative = spectra.fundamental (fs, initial, 2);
        // A rejected tentative value gives 0, which the next line turns back into the initial F0:
        // 200 Hz with a tentative 450 stays 200.
        const double refined = tentative > 0.0 && tentative <= 2.0 * initial ? spectra.fundamental (fs, tentative, 6) : 0.0;
        refined_f0[i] = std::abs (refined - initial) > largestRefinementStep * initial ? initial : refined;
    }
}
} // namespace vocoder
