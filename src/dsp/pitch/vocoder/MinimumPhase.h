#pragma once

#include "dsp/pitch/vocoder/FftLayer.h"

#include <vector>

/*  The minimum-phase spectrum of a log amplitude spectrum, through the cepstrum: the log spectrum's real
    cepstrum is folded onto its causal half and transformed back, which gives the log of the one causal,
    stable filter with that magnitude whose inverse is causal and stable too. The synthesizer shapes every
    pulse and every noise burst with it.
*/
namespace vocoder
{
struct MinimumPhaseAnalysis
{
    int fft_size = 0;
    std::vector<double> log_spectrum;                // bins 0 ... fft_size / 2 are the caller's (natural log of the amplitude)
    std::vector<fft_complex> minimum_phase_spectrum; // bins 0 ... fft_size / 2 are the result
    std::vector<fft_complex> cepstrum;
    fft_plan cepstrum_plan; // real forward: log_spectrum to cepstrum
    fft_plan spectrum_plan; // complex forward: cepstrum to minimum_phase_spectrum
};

/** Allocates the three arrays (zeroed) and builds both plans; fft_size is a power of two of at least 4. */
void InitializeMinimumPhaseAnalysis (int fft_size, MinimumPhaseAnalysis* minimum_phase);

/** From the log amplitudes in log_spectrum bins 0 ... N / 2, the minimum-phase spectrum in bins 0 ... N / 2 of
    minimum_phase_spectrum: exp (log amplitude + i minimum phase), on the real forward FFT's convention (the
    spectrum of a causal response h is sum over n of h[n] exp (-2 pi i n k / N)). Allocates nothing. */
void GetMinimumPhaseSpectrum (MinimumPhaseAnalysis* minimum_phase) noexcept;

/** Destroys the plans and frees the arrays. */
void DestroyMinimumPhaseAnalysis (MinimumPhaseAnalysis* minimum_phase);
} // namespace vocoder
