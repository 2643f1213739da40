// Built into corvane_asan_tests (AddressSanitizer and UndefinedBehaviorSanitizer, without the framework).

#include "dsp/pitch/vocoder/MinimumPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace vocoder;

namespace
{
/** A rational filter by its zeros and poles (real, inside the unit circle for a minimum-phase one) and its gain:
    gain x prod (1 - zero z^-1) / prod (1 - pole z^-1), at z = exp (i omega). */
struct RationalFilter
{
    double gain;
    std::vector<double> zeros, poles;

    std::complex<double> at (double omega) const
    {
        const auto z1 = std::polar (1.0, -omega);
        std::complex<double> h = gain;
        for (const double zero : zeros)
            h *= 1.0 - zero * z1;
        for (const double pole : poles)
            h /= 1.0 - pole * z1;
        return h;
    }
};

double largestError (int fftSize, const RationalFilter& magnitudeOf, const RationalFilter& expected)
{
    MinimumPhaseAnalysis analysis;
    InitializeMinimumPhaseAnalysis (fftSize, &analysis);

    for (int k = 0; k <= fftSize / 2; ++k)
        analysis.log_spectrum[(size_t) k] = std::log (std::abs (magnitudeOf.at (2.0 * std::numbers::pi * k / fftSize)));
    GetMinimumPhaseSpectrum (&analysis);

    double worst = 0.0;
    for (int k = 0; k <= fftSize / 2; ++k)
        worst = std::max (worst, std::abs (analysis.minimum_phase_spectrum[(size_t) k] - expected.at (2.0 * std::numbers::pi * k / fftSize)));

    DestroyMinimumPhaseAnalysis (&analysis);
    return worst;
}
} // namespace

TEST (VocoderMinimumPhase, AMinimumPhaseFiltersLogMagnitudeGivesBackItsSpectrum)
{
    const RationalFilter filters[] = {
        { 1.0, { 0.5 }, {} },
        { 0.7, { 0.5, -0.3 }, { 0.6 } },
        { 2.0, { 0.9, -0.8 }, { 0.85, -0.4 } }, // sharp resonances: a long cepstrum
    };

    for (const int fftSize : { 256, 1024, 4096 })
        for (const auto& filter : filters)
            EXPECT_LT (largestError (fftSize, filter, filter), 1.0e-6) << fftSize << " points, gain " << filter.gain;
}

TEST (VocoderMinimumPhase, AMaximumPhaseFilterGivesItsMinimumPhaseTwin)
{
    // 1 - 2 z^-1 has the magnitude of 2 (1 - 0.5 z^-1); its zero outside the unit circle is reflected inside.
    EXPECT_LT (largestError (1024, { 1.0, { 2.0 }, {} }, { 2.0, { 0.5 }, {} }), 1.0e-6);
}

TEST (VocoderMinimumPhase, AFlatSpectrumIsAnImpulse)
{
    MinimumPhaseAnalysis analysis;
    InitializeMinimumPhaseAnalysis (64, &analysis);
    for (int k = 0; k <= 32; ++k)
        analysis.log_spectrum[(size_t) k] = std::log (3.0);
    GetMinimumPhaseSpectrum (&analysis);

    for (int k = 0; k <= 32; ++k)
    {
        EXPECT_NEAR (analysis.minimum_phase_spectrum[(size_t) k].real(), 3.0, 1e-12) << k;
        EXPECT_NEAR (analysis.minimum_phase_spectrum[(size_t) k].imag(), 0.0, 1e-12) << k;
    }
    DestroyMinimumPhaseAnalysis (&analysis);
    EXPECT_EQ (analysis.fft_size, 0);
    EXPECT_TRUE (analysis.log_spectrum.empty());
}
