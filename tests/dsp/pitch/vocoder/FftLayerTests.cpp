/*
 * Compares the FFT layer with a transform summed directly from its definition, and checks the
 * records that bundle a plan with its buffers. A plan is tied to its input and output arrays when
 * it is made; fft_execute then reads the one and fills the other, so input is written between the
 * two steps or before both. Reference bins come from dftBin, and BinComparison gathers the errors
 * into one relative figure. The expected values follow the layer's own conventions: no scaling on
 * the way back, and conjugated output from complex plans.
 */
#include "dsp/pitch/spectral/NaiveDft.h"
#include "dsp/pitch/vocoder/FftLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vocoder;

namespace
{
// Relative: where results grow with the transform size, the tests multiply it by n.
constexpr double tolerance = 1.0e-12;

// The 13 powers of two from 4 to 16384.
std::vector<int> planSizes()
{
    std::vector<int> sizes;
    for (int n = 4; n <= 16384; n *= 2)
        sizes.push_back (n);
    return sizes;
}

/** The bins a size is checked at: all of them up to 2048 points, else 97 spread over the range and its ends. */
std::vector<int> checkedBins (int n, int count)
{
    std::vector<int> bins;
    // Each reference bin costs a sum over n terms, so large sizes are sampled. For the 8193 real
    // bins of 16384 points the step is 8193 / 97 = 84.
    const int step = n <= 2048 ? 1 : std::max (1, count / 97);
    for (int k = 0; k < count; k += step)
        bins.push_back (k);
    // The step can miss the last bin, which for a real transform is the one at n / 2. With a step
    // of 1 it is listed twice, which changes nothing because only maxima are kept.
    bins.push_back (count - 1);
    return bins;
}

/** sum over j of x[j] exp(sign 2 pi i j k / n), straight from the definition. */
fft_complex dftBin (const NaiveDft::Spectrum& x, int k, double sign, const NaiveDft::Spectrum& circle)
{
    fft_complex sum;
    const auto n = x.size();
    // The product j * k is reduced modulo n in integers, so the table entry is exact however large
    // the product gets. The circle must therefore hold n points; its conjugate serves the negative
    // sign.
    for (std::size_t j = 0; j < n; ++j)
        sum += x[j] * (sign > 0 ? circle[(j * (std::size_t) k) % n] : std::conj (circle[(j * (std::size_t) k) % n]));
    return sum;
}

/** The largest |got - expected| over the checked bins, relative to the largest |expected|. */
struct BinComparison
{
    double worstError = 0.0, scale = 0.0;

    void add (fft_complex got, fft_complex expected)
    {
        worstError = std::max (worstError, std::abs (got - expected));
        scale = std::max (scale, std::abs (expected));
    }

    // The floor keeps the division defined when every expected value is 0.
    double relative() const { return worstError / std::max (scale, 1.0e-300); }
};

NaiveDft::Spectrum realNoise (int n, juce::int64 seed)
{
    auto x = NaiveDft::complexNoise ((std::size_t) n, seed);
    // Assigning a real number clears the imaginary part. The type stays complex so that dftBin can
    // take the signal as it is.
    for (auto& v : x)
        v = v.real();
    return x;
}
} // namespace

TEST (VocoderFftLayer, ConstantAndImpulseGiveTheirClosedForms)
{
    for (const int n : { 4, 64, 2048 })
    {
        ForwardRealFFT forward;
        InverseRealFFT inverse;
        InitializeForwardRealFFT (n, &forward);
        InitializeInverseRealFFT (n, &inverse);

        std::fill (forward.waveform.begin(), forward.waveform.end(), 1.0);
        fft_execute (forward.forward_fft);
        EXPECT_NEAR (forward.spectrum[0].real(), n, tolerance * n);
        for (int k = 0; k <= n / 2; ++k)
        {
            EXPECT_NEAR (std::abs (forward.spectrum[(size_t) k] - fft_complex (k == 0 ? n : 0.0, 0.0)), 0.0, tolerance * n) << n << " bin " << k;
            inverse.spectrum[(size_t) k] = forward.spectrum[(size_t) k];
        }

        // No 1 / N on the way back.
        fft_execute (inverse.inverse_fft);
        // The ones come back as n, since forward and backward together multiply by n.
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR (inverse.waveform[(size_t) j], n, tolerance * n) << n << " sample " << j;

        std::vector<fft_complex> impulse ((size_t) n), out ((size_t) n);
        // An impulse at index 0 would give 1 in every bin and hide the sign of the exponent. At
        // index 1, n = 4 and k = 1 must give -i.
        impulse[1] = 1.0;
        const auto plan = fft_plan_dft_1d (n, impulse.data(), out.data(), FFT_FORWARD, FFT_ESTIMATE);
        fft_execute (plan);
        for (int k = 0; k < n; ++k)
        {
            const double angle = 2.0 * std::numbers::pi * k / n;
            EXPECT_NEAR (std::abs (out[(size_t) k] - fft_complex (std::cos (angle), -std::sin (angle))), 0.0, tolerance) << n << " bin " << k;
        }
    }
}

TEST (VocoderFftLayer, EveryPlanKindMatchesTheDftInItsConventions)
{
    for (const int n : planSizes())
    {
        const auto circle = NaiveDft::unitCircle ((std::size_t) n, 1.0); // exp(+2 pi i k / n)
        const auto signal = realNoise (n, n);
        const auto complexSignal = NaiveDft::complexNoise ((std::size_t) n, 3 * n);

        // Real forward: bins 0 ... n / 2 of the exp(-) transform; nothing written above.
        std::vector<double> real ((size_t) n);
        for (int j = 0; j < n; ++j)
            real[(size_t) j] = signal[(size_t) j].real();
        // The 7s mark bins the plan must not touch; a real transform fills only the first n / 2 +
        // 1.
        std::vector<fft_complex> bins ((size_t) n, fft_complex (7.0, 7.0));
        fft_execute (fft_plan_dft_r2c_1d (n, real.data(), bins.data(), FFT_ESTIMATE));

        BinComparison realForward;
        for (const int k : checkedBins (n, n / 2 + 1))
            realForward.add (bins[(size_t) k], dftBin (signal, k, -1.0, circle));
        EXPECT_LT (realForward.relative(), tolerance) << "real forward, " << n;
        EXPECT_EQ (bins[0].imag(), 0.0);
        EXPECT_EQ (bins[(size_t) n / 2].imag(), 0.0);
        EXPECT_EQ (bins[(size_t) n / 2 + 1], fft_complex (7.0, 7.0));

        // Real backward: the Hermitian extension of bins 0 ... n / 2, whose imaginary parts at 0 and n / 2 are ignored.
        std::vector<fft_complex> halfSpectrum (complexSignal.begin(), complexSignal.begin() + n / 2 + 1);
        NaiveDft::Spectrum hermitian ((size_t) n);
        // The upper half mirrors the lower: for n = 8, bin 5 is the conjugate of bin 3.
        for (int k = 0; k < n; ++k)
            hermitian[(size_t) k] = k <= n / 2 ? complexSignal[(size_t) k] : std::conj (complexSignal[(size_t) (n - k)]);
        hermitian[0].imag (0.0);
        hermitian[(size_t) n / 2].imag (0.0);
        fft_execute (fft_plan_dft_c2r_1d (n, halfSpectrum.data(), real.data(), FFT_ESTIMATE));

        BinComparison realBackward;
        for (const int j : checkedBins (n, n))
            realBackward.add (real[(size_t) j], dftBin (hermitian, j, 1.0, circle));
        EXPECT_LT (realBackward.relative(), tolerance) << "real backward, " << n;

        // Complex plans: conjugated after the transform, forward from exp(+), backward from exp(-).
        for (const int sign : { FFT_FORWARD, FFT_BACKWARD })
        {
            // A copy, because the in-place run below overwrites it while complexSignal is still
            // needed as the reference.
            auto input = complexSignal;
            std::vector<fft_complex> out ((size_t) n);
            fft_execute (fft_plan_dft_1d (n, input.data(), out.data(), sign, FFT_ESTIMATE));

            BinComparison complexPlan;
            // Conjugating the exp(+) sum equals taking the exp(-) transform of the conjugated
            // input. Real input can't tell that from a plain forward transform, so the signal here
            // has to be complex.
            for (const int k : checkedBins (n, n))
                complexPlan.add (out[(size_t) k], std::conj (dftBin (complexSignal, k, sign == FFT_FORWARD ? 1.0 : -1.0, circle)));
            EXPECT_LT (complexPlan.relative(), tolerance) << "complex sign " << sign << ", " << n;

            // In place gives the same.
            fft_execute (fft_plan_dft_1d (n, input.data(), input.data(), sign, FFT_ESTIMATE));
            EXPECT_EQ (input, out) << "in place, sign " << sign << ", " << n;
        }
    }
}

TEST (VocoderFftLayer, RecordsOwnTheirBuffersAndDestroyedPlansDoNothing)
{
    ForwardRealFFT forward;
    InitializeForwardRealFFT (16, &forward);
    EXPECT_EQ (forward.fft_size, 16);
    EXPECT_EQ (forward.waveform.size(), 16u);
    EXPECT_EQ (forward.spectrum.size(), 16u);

    // A record moved elsewhere keeps its plan pointing at its own buffers.
    std::fill (forward.waveform.begin(), forward.waveform.end(), 0.5);
    // Moving a std::vector hands over its storage, so the addresses held by the plan stay valid.
    auto moved = std::move (forward);
    fft_execute (moved.forward_fft);
    // 16 samples of 0.5 add up to 8 in bin 0.
    EXPECT_NEAR (moved.spectrum[0].real(), 8.0, tolerance);

    auto plan = fft_plan_dft_r2c_1d (16, moved.waveform.data(), moved.spectrum.data(), FFT_ESTIMATE);
    fft_destroy_plan (plan);
    // Clears the 8 from the earlier run, so a destroyed plan that still ran would show.
    moved.spectrum[0] = 0.0;
    fft_execute (plan);
    EXPECT_EQ (moved.spectrum[0], fft_complex (0.0, 0.0));

    DestroyForwardRealFFT (&moved);
    EXPECT_EQ (moved.fft_size, 0);
    EXPECT_TRUE (moved.waveform.empty());

    InverseComplexFFT complexRecord;
    InitializeInverseComplexFFT (8, &complexRecord);
    // A lone value at index 0 reaches all 8 outputs unscaled, and the conjugation turns 1 + 2i
    // into 1 - 2i.
    complexRecord.input[0] = { 1.0, 2.0 };
    fft_execute (complexRecord.inverse_fft);
    for (const auto& value : complexRecord.output)
        EXPECT_EQ (value, fft_complex (1.0, -2.0));
    DestroyInverseComplexFFT (&complexRecord);
}

TEST (VocoderFftLayer, SuitableSizeIsThePowerOfTwoAbove)
{
    // The result is strictly greater than n: 1023 gives 1024, but 1024 already gives 2048.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 2, 4 }, { 3, 4 }, { 1023, 1024 }, { 1024, 2048 }, { 1025, 2048 }, { 10838, 16384 } };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ (GetSuitableFFTSize (n), expected) << n;
}
