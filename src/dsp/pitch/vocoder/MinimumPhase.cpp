#include "dsp/pitch/vocoder/MinimumPhase.h"

#include <cmath>

namespace vocoder
{
void InitializeMinimumPhaseAnalysis (int fft_size, MinimumPhaseAnalysis* minimum_phase)
{
    auto& record = *minimum_phase;
    record.fft_size = fft_size;
    record.log_spectrum.assign ((size_t) fft_size, 0.0);
    record.minimum_phase_spectrum.assign ((size_t) fft_size, {});
    record.cepstrum.assign ((size_t) fft_size, {});
    record.cepstrum_plan = fft_plan_dft_r2c_1d (fft_size, record.log_spectrum.data(), record.cepstrum.data(), FFT_ESTIMATE);
    record.spectrum_plan = fft_plan_dft_1d (fft_size, record.cepstrum.data(), record.minimum_phase_spectrum.data(), FFT_FORWARD,
                                            FFT_ESTIMATE);
}

void GetMinimumPhaseSpectrum (MinimumPhaseAnalysis* minimum_phase) noexcept
{
    auto& record = *minimum_phase;
    const int n = record.fft_size;
    const int half = n / 2;
    auto& log = record.log_spectrum;
    auto& cepstrum = record.cepstrum;

    // The log spectrum of a real response is even: mirror the caller's half.
    for (int i = half + 1; i < n; ++i)
        log[(size_t) i] = log[(size_t) (n - i)];

    fft_execute (record.cepstrum_plan);

    // Fold the cepstrum onto its causal half (conjugated: the complex forward plan conjugates its result).
    cepstrum[0] = std::conj (cepstrum[0]);
    for (int i = 1; i < half; ++i)
        cepstrum[(size_t) i] = 2.0 * std::conj (cepstrum[(size_t) i]);
    cepstrum[(size_t) half] = std::conj (cepstrum[(size_t) half]);
    for (int i = half + 1; i < n; ++i)
        cepstrum[(size_t) i] = {};

    fft_execute (record.spectrum_plan);

    // Both transforms are unscaled: the spectrum holds n times the complex log of the response.
    for (int i = 0; i <= half; ++i)
    {
        auto& bin = record.minimum_phase_spectrum[(size_t) i];
        const double magnitude = std::exp (bin.real() / n), phase = bin.imag() / n;
        bin = { magnitude * std::cos (phase), magnitude * std::sin (phase) };
    }
}

void DestroyMinimumPhaseAnalysis (MinimumPhaseAnalysis* minimum_phase)
{
    *minimum_phase = {}; // frees the plans with the arrays
}
} // namespace vocoder
