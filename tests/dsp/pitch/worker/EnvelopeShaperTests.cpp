#include "dsp/pitch/worker/EnvelopeShaper.h"
#include "support/Measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// At 44.1 kHz with an FFT of 2048 (1025 bins of 21.5 Hz), as the worker runs it.

namespace
{
constexpr int fftSize = 2048, shaperRate = 44100, bins = 1025;

/** A smooth envelope with one resonance: a Gaussian bump in the log domain on a falling floor. */
std::vector<double> resonance (double centreBin, double widthBins)
{
    std::vector<double> envelope (bins);
    for (int k = 0; k < bins; ++k)
        envelope[(size_t) k] = 1.0e-4 / (1.0 + k / 50.0) * std::exp (3.0 * std::exp (-std::pow ((k - centreBin) / widthBins, 2.0)));
    return envelope;
}

/** The resonance's bin, between its fractions. */
double peakBin (const double* envelope)
{
    return Measures::logParabolicPeak (envelope, 1, bins - 2);
}
} // namespace

TEST (EnvelopeShaper, FormantRatioOneHandsTheEnvelopeThroughUnlessShiftingDown)
{
    EnvelopeShaper shaper;
    shaper.prepare (fftSize, shaperRate);
    const auto envelope = resonance (40.0, 6.0);

    for (const float pitchRatio : { 0.95f, 1.0f, 2.0f, 4.0f })
        EXPECT_EQ (shaper.shape (envelope.data(), 200.0, pitchRatio, 1.0f), envelope.data()) << pitchRatio;
    EXPECT_EQ (shaper.shape (envelope.data(), 0.0, 0.5f, 1.0f), envelope.data()) << "unvoiced frames are not reinforced";

    const double* shaped = shaper.shape (envelope.data(), 200.0, 0.94f, 1.0f);
    EXPECT_NE (shaped, envelope.data()) << "below 0.95 a copy is reinforced";
}

TEST (EnvelopeShaper, AFormantRatioMovesTheResonanceByThatRatio)
{
    EnvelopeShaper shaper;
    shaper.prepare (fftSize, shaperRate);
    const auto envelope = resonance (60.0, 8.0);

    for (const float ratio : { 0.65f, 0.8f, 1.2f, 1.65f })
    {
        const double* shaped = shaper.shape (envelope.data(), 200.0, 1.0f, ratio);
        EXPECT_NEAR (peakBin (shaped) / peakBin (envelope.data()), ratio, 0.01) << ratio;
        EXPECT_NEAR (shaped[0], envelope[0], 1.0e-12) << "bin 0 stays";
    }

    const double* up = shaper.shape (envelope.data(), 200.0, 1.0f, 1.2f);
    EXPECT_NEAR (up[bins - 1], envelope[(size_t) ((bins - 1) / 1.2)], 0.01 * up[bins - 1]) << "bins beyond take the level from below";
    const double* down = shaper.shape (envelope.data(), 200.0, 1.0f, 0.8f);
    EXPECT_NEAR (down[bins - 1], envelope[bins - 1], 1.0e-12) << "beyond the last bin the last value holds";
}

TEST (EnvelopeShaper, ShiftingDownLiftsTheBinsBelowTheF0ToEachFramesOwnLevelThere)
{
    // Each frame is lifted by its own level at the F0: a syllable that grows louder or fades is lifted as it goes,
    // not by a level that trails it from the frames before.
    EnvelopeShaper shaper;
    shaper.prepare (fftSize, shaperRate);
    std::vector<double> envelope (bins, 1.0e-6);
    const double f0 = 200.0; // bin 9.29: b = 9

    for (const double levelAtF0 : { 4.0e-4, 1.4e-3, 1.0e-5 })
    {
        envelope[9] = levelAtF0;
        const double* shaped = shaper.shape (envelope.data(), f0, 0.5f, 1.0f);
        for (int j = 1; j < 9; ++j)
            EXPECT_DOUBLE_EQ (shaped[j], std::max (std::min (81.0 / (j * j), 16.0) * levelAtF0, 1.0e-6))
                << "bin " << j << " at level " << levelAtF0;
        EXPECT_DOUBLE_EQ (shaped[0], 1.0e-6) << "bin 0 is left alone";
        EXPECT_DOUBLE_EQ (shaped[9], levelAtF0);
        EXPECT_DOUBLE_EQ (shaped[10], 1.0e-6);
    }

    struct OutOfRange
    {
        double f0;
        const char* why;
    };
    for (const auto& c : { OutOfRange { 40.0, "F0 bin 1" }, OutOfRange { 22100.0, "F0 bin beyond the last" } })
    {
        const double* shaped = shaper.shape (envelope.data(), c.f0, 0.5f, 1.0f);
        for (int k = 0; k < bins; ++k)
            ASSERT_EQ (shaped[k], envelope[(size_t) k]) << c.why << ": a plain copy";
    }
}
