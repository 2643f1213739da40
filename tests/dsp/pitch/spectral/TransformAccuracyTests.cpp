/*
 * Measures the FFT classes against direct evaluations of their definitions and, for the
 * interleaved double form, against the plain radix-4 recursion value by value. Each test walks a
 * list of sizes, resizes a transform, feeds it seeded noise and compares forward, inverse,
 * in-place or round-trip results. The accuracy tests pass each relative RMS error to a tracker
 * that prints the largest one when the test ends, beside the tolerance checks that decide pass or
 * fail. No inverse here divides by the size, so a round trip is expected to return the input
 * multiplied by it.
 */
#include "dsp/common/SimpleFFT.h"
#include "dsp/pitch/spectral/NaiveDft.h"
#include "dsp/pitch/spectral/RealFFT.h"
#include "dsp/pitch/spectral/SplitFFT.h"
#include "platform/ProcessorFeatures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <random>

using namespace spectral::linear;

namespace
{
// Both tolerances bound an RMS error relative to the reference, so one limit serves sizes from 1
// to 8192 although the values grow with the size.
constexpr double floatTolerance = 1.0e-5;
constexpr double doubleTolerance = 1.0e-12;

/** Every 2^k x {1, 3, 5} from 4 to 6144, the small sizes that copy or butterfly, and odd parts above 5. */
std::vector<std::size_t> complexSizes()
{
    std::vector<std::size_t> sizes { 1, 2, 3, 7, 21, 60, 72, 112, 1008 };

    // The loop skips 1, 2 and 3, which the list above already holds, so no complex size comes
    // twice. The other listed sizes have odd parts the loop can't produce: 60 = 15 x 4, 72 = 9 x
    // 8, 1008 = 63 x 16.
    for (const std::size_t odd : std::initializer_list<std::size_t> { 1, 3, 5 })
        for (auto n = odd; n <= 6144; n *= 2)
            if (n >= 4)
                sizes.push_back (n);

    std::sort (sizes.begin(), sizes.end());
    return sizes;
}

/** The even sizes above, and twice the odd ones, whose half is odd. */
std::vector<std::size_t> realSizes()
{
    std::vector<std::size_t> sizes;

    // Doubling 1, 3 and 5 gives 2, 6 and 10, which are in the list as even sizes too, so these
    // three are tested twice. 7 and 21 add 14 and 42, and the doubled values need sorting again.
    for (const auto n : complexSizes())
        sizes.push_back (n % 2 == 0 ? n : 2 * n);

    std::sort (sizes.begin(), sizes.end());
    return sizes;
}

std::vector<std::size_t> powerOfTwoSizes()
{
    std::vector<std::size_t> sizes;

    for (std::size_t n = 1; n <= 8192; n *= 2)
        sizes.push_back (n);

    return sizes;
}

/** The worst error seen by one table, printed once it is done. */
struct WorstError
{
    const char* name;
    double value = 0.0;
    std::size_t size = 0;

    // A tie moves the record to the later size, and an error of exactly 0 still records one. A NaN
    // fails the comparison and is not recorded; the EXPECT_LE beside each call reports it, since
    // NaN is not below a tolerance.
    void add (double error, std::size_t n)
    {
        if (error >= value)
        {
            value = error;
            size = n;
        }
    }

    // Printing in the destructor gives the line even when an ASSERT leaves the test early.
    ~WorstError() { std::printf ("[ accuracy ] %s: worst relative RMS error %.3g (size %zu)\n", name, value, size); }
};
} // namespace

TEST (SpectralTransforms, SplitComplexFloatMatchesTheDftForwardAndInverse)
{
    WorstError worst { "split complex float" };

    for (const auto size : complexSizes())
    {
        SCOPED_TRACE (size);
        SplitFFT<float, false> fft;
        fft.resize (size);
        ASSERT_EQ (fft.size(), size);

        // The size is the seed, so a failing size gets the same noise on every run. The reference
        // DFT works on these doubles while the transform gets them narrowed to float, so that
        // rounding counts towards the error.
        const auto input = NaiveDft::complexNoise (size, (juce::int64) size);
        std::vector<float> re (size), im (size);

        for (std::size_t i = 0; i < size; ++i)
        {
            re[i] = (float) input[i].real();
            im[i] = (float) input[i].imag();
        }

        for (const bool inverse : { false, true })
        {
            std::vector<float> outRe (size), outIm (size);

            if (inverse)
                fft.ifft (re.data(), im.data(), outRe.data(), outIm.data());
            else
                fft.fft (re.data(), im.data(), outRe.data(), outIm.data());

            std::vector<std::complex<float>> got (size);

            for (std::size_t i = 0; i < size; ++i)
                got[i] = { outRe[i], outIm[i] };

            const auto error = NaiveDft::relativeRmsError (got, NaiveDft::complexDft (input, inverse));
            worst.add (error, size);
            EXPECT_LE (error, floatTolerance) << (inverse ? "inverse" : "forward");
        }

        // In place, forward then inverse: size times the input.
        auto workRe = re, workIm = im;
        // Source and destination are the same arrays, so a pass that overwrote values it had yet
        // to read would show here. The copies keep re and im unchanged.
        fft.fft (workRe.data(), workIm.data(), workRe.data(), workIm.data());
        fft.ifft (workRe.data(), workIm.data(), workRe.data(), workIm.data());
        NaiveDft::Spectrum scaled (size);
        std::vector<std::complex<float>> roundTrip (size);

        for (std::size_t i = 0; i < size; ++i)
        {
            scaled[i] = input[i] * (double) size;
            roundTrip[i] = { workRe[i], workIm[i] };
        }

        const auto error = NaiveDft::relativeRmsError (roundTrip, scaled);
        worst.add (error, size);
        EXPECT_LE (error, floatTolerance) << "round trip";
    }
}

TEST (SpectralTransforms, ComplexDoubleMatchesTheDftForwardAndInverse)
{
    WorstError worst { "complex double" };

    for (const auto size : powerOfTwoSizes())
    {
        SCOPED_TRACE (size);
        SimpleFFT<double> fft;
        fft.resize (size);
        const auto input = NaiveDft::complexNoise (size, 100 + (juce::int64) size);

        for (const bool inverse : { false, true })
        {
            NaiveDft::Spectrum got (size);

            if (inverse)
                fft.ifft (input.data(), got.data());
            else
                fft.fft (input.data(), got.data());

            const auto error = NaiveDft::relativeRmsError (got, NaiveDft::complexDft (input, inverse));
            worst.add (error, size);
            EXPECT_LE (error, doubleTolerance) << (inverse ? "inverse" : "forward");
        }

        // Only the forward transform is checked in place here; the inverse in place is covered by
        // the bit-for-bit test.
        auto inPlace = input;
        fft.fft (inPlace.data(), inPlace.data());
        const auto error = NaiveDft::relativeRmsError (inPlace, NaiveDft::complexDft (input, false));
        worst.add (error, size);
        EXPECT_LE (error, doubleTolerance) << "in place";
    }
}

TEST (SpectralTransforms, ComplexDoubleGivesTheSplitRecursionsValuesBitForBit)
{
    // The interleaved double form works its butterflies in registers; every value must be the one the plain radix-4
    // recursion gives on split arrays of doubles, forward and inverse, in place too, at every size, and so must the
    // inverse's first values worked alone; with the AVX encoding of the merges where the processor has it, and
    // with the narrower lanes forced.
    std::mt19937_64 random (7);
    // The generator runs on from size to size, so the two lane settings see different inputs. Each
    // is compared with the plain recursion on its own input, not with the other setting.
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);

    for (const bool narrower : { false, true })
        for (const auto size : powerOfTwoSizes())
        {
            SCOPED_TRACE (size);
            SCOPED_TRACE (narrower ? "narrower lanes forced" : "the widest lanes here");
            // The optional lets the guard exist only when narrower lanes are wanted. It is made
            // before the transform is sized, and it lasts until this size is done, so it covers
            // both resize and every call.
            std::optional<ProcessorFeatures::ScopedNarrowerLanes> narrowed;
            if (narrower)
                narrowed.emplace();
            SimpleFFT<double> fft;
            fft.resize (size);
            // The plain recursion gets its own twiddle table, built for the same size, and
            // separate output and work arrays.
            RadixFourTwiddles<double> table;
            table.build (size);

            std::vector<std::complex<double>> input (size);
            std::vector<double> re (size), im (size);
            for (std::size_t i = 0; i < size; ++i)
            {
                input[i] = { uniform (random), uniform (random) };
                re[i] = input[i].real();
                im[i] = input[i].imag();
            }

            for (const bool inverse : { false, true })
            {
                std::vector<double> plainRe (size), plainIm (size), workRe (size), workIm (size);
                const radix4::SplitView<const double> from { re.data(), im.data() };
                const radix4::SplitView<double> to { plainRe.data(), plainIm.data() }, work { workRe.data(), workIm.data() };
                if (inverse)
                    radix4::fftPass<true> (size, 1, from, to, work, table.data(), size);
                else
                    radix4::fftPass<false> (size, 1, from, to, work, table.data(), size);

                std::vector<std::complex<double>> got (size), inPlace = input;
                if (inverse)
                {
                    fft.ifft (input.data(), got.data());
                    fft.ifft (inPlace.data(), inPlace.data());
                }
                else
                {
                    fft.fft (input.data(), got.data());
                    fft.fft (inPlace.data(), inPlace.data());
                }

                for (std::size_t i = 0; i < size; ++i)
                {
                    const std::complex<double> plain { plainRe[i], plainIm[i] };
                    ASSERT_EQ (got[i], plain) << (inverse ? "inverse" : "forward") << ", value " << i;
                    ASSERT_EQ (inPlace[i], plain) << (inverse ? "inverse" : "forward") << " in place, value " << i;
                }

                // The inverse's first values alone: a few, a quarter, and more than a quarter (the whole transform).
                for (const auto count : { std::min<std::size_t> (size, 3), size / 4, size / 4 + 1 })
                {
                    // Sizes 1 and 2 make size / 4 zero, and there is nothing to compare then. Size
                    // 4 gives the counts 3, 1 and 2; size 8192 gives 3, 2048 and 2049.
                    if (! inverse || count == 0)
                        continue;
                    // The buffer holds the whole size, not just count values, because a count
                    // above a quarter runs the full transform. Only the first count values are
                    // compared.
                    std::vector<std::complex<double>> first (size);
                    fft.ifftFirst (input.data(), first.data(), count);
                    for (std::size_t i = 0; i < count; ++i)
                        ASSERT_EQ (first[i], (std::complex<double> { plainRe[i], plainIm[i] })) << "the first " << count << ", value " << i;
                }
            }
        }
}

TEST (SpectralTransforms, SmallSizesCopyOrButterfly)
{
    SimpleFFT<double> fft;
    // These parts are exact in binary, and so are their sums and differences (a + b is 3.25 -
    // 1.5i), so exact equality is a fair test.
    const std::complex<double> a { 0.25, -2.0 }, b { 3.0, 0.5 };
    std::vector<std::complex<double>> in { a, b, {}, {} }, out (in.size()); // room for the size-4 pass the compiler also sees

    fft.resize (1);
    fft.fft (in.data(), out.data());
    EXPECT_EQ (out[0], a);

    fft.resize (2);
    fft.fft (in.data(), out.data());
    EXPECT_EQ (out[0], a + b);
    EXPECT_EQ (out[1], a - b);
    // At size 2 the only factors are 1 and -1, so the inverse gives the same values as the forward
    // transform.
    fft.ifft (in.data(), out.data());
    EXPECT_EQ (out[0], a + b);
    EXPECT_EQ (out[1], a - b);
}

TEST (SpectralTransforms, HalfBinRealMatchesItsDefinitionForwardAndInverse)
{
    WorstError worst { "half-bin real float" };

    for (const auto size : realSizes())
    {
        // Bins sit half a step off the usual frequencies, so size real samples give exactly size /
        // 2 complex bins, with no purely real first or last one to pack. A size of 14 has an odd
        // half of 7.
        const auto half = size / 2;
        SCOPED_TRACE (size);
        RealFFT<float, false, true> fft;
        fft.resize (size);
        ASSERT_EQ (fft.size(), size);

        const auto noise = Signals::noise (200 + (juce::int64) size, 1, (int) size, 1.0f);
        std::vector<float> time (noise.getReadPointer (0), noise.getReadPointer (0) + size);
        // Widening float to double is exact, so the reference sees the very samples the transform
        // gets.
        const std::vector<double> exact (time.begin(), time.end());

        std::vector<std::complex<float>> bins (half);
        fft.fft (time.data(), bins.data());
        const auto forwardError = NaiveDft::relativeRmsError (bins, NaiveDft::halfBinForward (exact));
        worst.add (forwardError, size);
        EXPECT_LE (forwardError, floatTolerance) << "forward";

        // The inverse of arbitrary bins, not only of a forward transform's.
        const auto someBins = NaiveDft::complexNoise (half, 300 + (juce::int64) size);
        // Here the bins are narrowed to float while the reference keeps the doubles, so that
        // rounding is part of the inverse error.
        const std::vector<std::complex<float>> floatBins (someBins.begin(), someBins.end());
        std::vector<float> inverse (size);
        fft.ifft (floatBins.data(), inverse.data());
        const auto inverseError = NaiveDft::relativeRmsError (inverse, NaiveDft::halfBinInverse (someBins));
        worst.add (inverseError, size);
        EXPECT_LE (inverseError, floatTolerance) << "inverse";

        std::vector<float> roundTrip (size);
        fft.ifft (bins.data(), roundTrip.data());
        std::vector<double> scaled (size);

        // The factor is the full size, not the number of bins: with 6 samples and 3 bins the round
        // trip returns 6 times the input.
        for (std::size_t i = 0; i < size; ++i)
            scaled[i] = exact[i] * (double) size;

        const auto roundTripError = NaiveDft::relativeRmsError (roundTrip, scaled);
        worst.add (roundTripError, size);
        EXPECT_LE (roundTripError, floatTolerance) << "round trip";
    }
}
