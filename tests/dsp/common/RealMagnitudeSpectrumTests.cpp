/*
 * Compares the magnitude spectrum with two independent sources: the framework's own real transform
 * of the same frame, and the values that theory gives for a cosine lying exactly on a bin. Both
 * tests build a spectrum from an order, hand it a frame of 2^order samples and read back the lower
 * half of the bins.
 */
#include "dsp/common/RealMagnitudeSpectrum.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** The framework's magnitudes of the same frame, from its real transform of the full size. */
std::vector<float> frameworkMagnitudes (const std::vector<float>& frame, int order)
{
    juce::dsp::FFT fft (order);
    // The framework transforms in place and needs room for twice the frame, so the frame fills the
    // first half and zeros the rest.
    std::vector<float> work (2 * frame.size(), 0.0f);
    std::copy (frame.begin(), frame.end(), work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data(), true);
    // Bins 0 to size / 2 - 1 are kept, which leaves out the Nyquist bin: 2048 values for 4096
    // samples.
    work.resize (frame.size() / 2);
    return work;
}
} // namespace

TEST (RealMagnitudeSpectrum, MatchesTheFrameworksRealTransformWithinFloatRounding)
{
    const struct
    {
        const char* what;
        int order;
        std::vector<float> frame;
    } cases[] = {
        { "noise, 4096 points", 12, Signals::samplesOf (Signals::noise (5, 1, 4096, 0.5f)) },
        { "a sine between bins over a vowel, 4096 points", 12, []
          {
              auto frame = Signals::samplesOf (Signals::harmonicComplex (1, 4096, 200.0, 48000.0, 0.3f));
              const auto sine = Signals::samplesOf (Signals::sine (1, 4096, 6503.0, 48000.0, 0.01f));
              for (size_t n = 0; n < frame.size(); ++n)
                  frame[n] += sine[n];
              return frame;
          }() },
        { "DC and Nyquist, 8 points", 3, { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 0.5f } },
        { "noise, 4 points", 2, { 0.3f, -0.7f, 0.1f, 0.9f } },
    };
    for (const auto& c : cases)
    {
        RealMagnitudeSpectrum spectrum (c.order);
        ASSERT_EQ (spectrum.size(), (int) c.frame.size()) << c.what;
        // No magnitude is negative, so a bin that perform leaves unwritten keeps its -1 and fails.
        std::vector<float> magnitudes ((size_t) spectrum.bins(), -1.0f);
        spectrum.perform (c.frame.data(), magnitudes.data());

        const auto expected = frameworkMagnitudes (c.frame, c.order);
        // Rounding errors in a transform scale with the whole frame rather than with the single
        // bin, so the tolerance follows the largest bin.
        const auto largest = *std::max_element (expected.begin(), expected.end());
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_NEAR (magnitudes[k], expected[k], 2e-6f * largest) << c.what << ", bin " << k;
    }
}

TEST (RealMagnitudeSpectrum, ACosineOnABinReadsHalfTheFrameTimesItsAmplitude)
{
    RealMagnitudeSpectrum spectrum (12);
    std::vector<float> frame (4096);
    // Exactly 700 cycles fit the frame, so nothing leaks into the neighbouring bins. The offset
    // reads 0.25 x 4096 = 1024 in bin 0 and the cosine 0.5 x 2048 = 1024 in bin 700.
    for (size_t n = 0; n < frame.size(); ++n)
        frame[n] = 0.25f + 0.5f * (float) std::cos (2.0 * juce::MathConstants<double>::pi * 700.0 * (double) n / 4096.0 + 0.3);
    std::vector<float> magnitudes (2048);
    spectrum.perform (frame.data(), magnitudes.data());
    EXPECT_NEAR (magnitudes[0], 0.25f * 4096.0f, 0.01f);
    EXPECT_NEAR (magnitudes[700], 0.5f * 2048.0f, 0.01f);
    // Magnitudes cannot cancel each other, so a sum near zero bounds all three bins at once.
    EXPECT_NEAR (magnitudes[699] + magnitudes[701] + magnitudes[1], 0.0f, 0.01f);
}
