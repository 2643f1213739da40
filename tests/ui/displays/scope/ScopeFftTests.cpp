/*
 * Compares the scope's fast transform with a slow reference summed in double precision, for both
 * the live and the post setting. The newest samples of a ring are copied out and Hann-windowed by
 * the test itself, then go through the reference and through JUCE's own FFT, whose error sets the
 * allowance. The transform under test starts from the untouched ring and does its own copying and
 * windowing, so a slip in either shows up as a magnitude error.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeFft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
/** A ring holding a sine between bins, a quieter one, a little noise and a DC offset, its newest sample not at the
    ring's end. */
struct FftSignal
{
    FftSignal()
    {
        // The fixed seed gives the same noise on every run, so the measured errors are repeatable.
        juce::Random noise (7);
        for (int n = 0; n < ScopeSampleRing::size; ++n)
            samples[(size_t) n] = 0.7f * std::sin (0.0731f * (float) n) + 0.01f * std::sin (1.9f * (float) n)
                                  + 0.001f * (noise.nextFloat() - 0.5f) + 0.05f;
    }

    ScopeSampleRing::Samples samples {};
    int writePos = 1234;
};

/** The magnitudes of bins 0 .. size / 2 of the real samples, summed in double straight from the definition. */
std::vector<double> exactMagnitudes (const std::vector<float>& samples)
{
    const auto size = samples.size();
    // One full turn of unit phasors, computed once. Since whole turns change nothing, the product
    // j * k can be reduced modulo the size: with 8 samples, j = 3 and k = 3 give 9, which is entry
    // 1, or -45 degrees.
    std::vector<std::complex<double>> turn (size);
    for (size_t j = 0; j < size; ++j)
        turn[j] = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) j / (double) size);
    // Real input makes the upper half of the spectrum mirror the lower, so DC up to and including
    // Nyquist is enough.
    std::vector<double> magnitudes (size / 2 + 1);
    for (size_t k = 0; k < magnitudes.size(); ++k)
    {
        std::complex<double> sum;
        for (size_t j = 0; j < size; ++j)
            sum += (double) samples[j] * turn[(j * k) % size];
        magnitudes[k] = std::abs (sum);
    }
    return magnitudes;
}

double largestError (const float* magnitudes, const std::vector<double>& exact)
{
    double error = 0.0;
    for (size_t k = 0; k < exact.size(); ++k)
        error = std::max (error, std::abs ((double) magnitudes[k] - exact[k]));
    return error;
}
} // namespace

TEST (ScopeFft, TheBinsAreTheRealTransformsMagnitudesAsCloseAsTheFrameworksOwnAndThePlaceAfterThemIsCleared)
{
    const FftSignal signal;
    for (const bool live : { true, false })
    {
        SCOPED_TRACE (live ? "LIVE" : "POST");
        ScopeFft fft;
        fft.setLive (live);
        const auto size = fft.size();

        std::vector<float> windowed ((size_t) size);
        ScopeSampleRing::copyNewest (signal.samples, signal.writePos, size, windowed.data());
        // The last argument turns normalisation off, so the magnitudes grow with the window's sum,
        // about half the size.
        juce::dsp::WindowingFunction<float> (size, juce::dsp::WindowingFunction<float>::hann, false)
            .multiplyWithWindowingTable (windowed.data(), (size_t) size);
        const auto exact = exactMagnitudes (windowed);

        // JUCE transforms in place and needs twice the transform size, with the samples in the
        // first half.
        std::vector<float> framework (2 * (size_t) size);
        std::copy (windowed.begin(), windowed.end(), framework.begin());
        juce::dsp::FFT (fft.order()).performFrequencyOnlyForwardTransform (framework.data(), true);

        // Filled with 99 so that places the transform fails to clear are caught below.
        std::vector<float> work (2 * ScopeFft::maxSize, 99.0f);
        fft.transformNewest (signal.samples, signal.writePos, work.data());

        const auto peak = *std::max_element (exact.begin(), exact.end());
        // A sine of 0.7 peaks near 0.7 / 2 * 0.5 = 0.175 times the size, and about 15 percent
        // lower when midway between bins. This guards against comparing near-empty spectra.
        EXPECT_GT (peak, 0.1 * size) << "the sine's bin";
        // The second bound, a millionth of the peak, keeps the check attainable should the
        // framework's own error be tiny.
        EXPECT_LE (largestError (work.data(), exact), std::max (2.0 * largestError (framework.data(), exact), 1.0e-6 * peak));
        EXPECT_NEAR (work[0], exact[0], 1.0e-5 * peak) << "DC";
        EXPECT_NEAR (work[(size_t) (size / 2)], exact.back(), 1.0e-5 * peak) << "Nyquist";
        EXPECT_TRUE (std::all_of (work.begin() + size / 2 + 1, work.begin() + 2 * size, [] (float v)
                                  { return v == 0.0f; }))
            << "cleared up to twice the size";
    }
}
