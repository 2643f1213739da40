/*
 * Checks the arithmetic that turns a block length into transform sizes, and the list of steps a
 * split FFT builds for such a size. Half the block is rounded up to a fast size and doubled to
 * give the FFT length, and half of that length is the complex size handed to the split FFT. Sizes
 * and plans are compared with fixed numbers; no samples are transformed.
 */
#include "dsp/pitch/spectral/FastFftSize.h"
#include "dsp/pitch/spectral/ResizableStft.h"
#include "dsp/pitch/spectral/StretcherSizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace spectral::linear;

namespace
{
using Stft = DynamicSTFT<float, false, 1>;
using Split = SplitFFT<float, false>;

std::vector<int> kindsOf (const Split& fft)
{
    std::vector<int> kinds;

    for (const auto& step : fft.plan())
        kinds.push_back (step.kind);

    return kinds;
}

std::size_t stretcherBlock (double rate)
{
    return (std::size_t) std::floor (0.06 * rate + 0.5);
}
} // namespace

TEST (SpectralPlans, FastComplexSizesArePowersOfTwoTimesOneThreeFiveSixOrEight)
{
    struct Case
    {
        std::size_t request, expected;
    };

    // Small requests go to the next power of two, so 9 gives 16 although 12 = 3 x 4 would hold it.
    // Larger ones may keep a 5 or a 6: 331 becomes 384 = 6 x 64.
    const Case cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 2, 2 },
        { 5, 8 },
        { 8, 8 },
        { 9, 16 },
        { 17, 32 },
        { 80, 80 },
        { 96, 96 },
        { 100, 128 },
        { 112, 128 },
        { 113, 128 },
        { 331, 384 },
        { 480, 512 },
        { 662, 768 },
        { 720, 768 },
        { 1323, 1536 },
        { 1440, 1536 },
        { 1793, 2048 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fastComplexSize (c.request), c.expected) << "request " << c.request;

    // 100 = 7 x 16 after rounding up: the odd factor 7 becomes 8.
    EXPECT_EQ (fastComplexSize (100), 8u * 16u);
    EXPECT_EQ (fastRealSize (1323), 2u * 768u);
}

TEST (SpectralPlans, StftSizesAndPlansFollowTheBlock)
{
    Stft stft;
    stft.configure (1, 1, 2880, 721);
    EXPECT_EQ (stft.fftSamples(), 3072u);
    EXPECT_EQ (stft.bins(), 1536u);
    EXPECT_EQ (stft.inputLength(), 2880u + 721u);

    Split split;
    // 1536 = 3 x 512, so three inner transforms of 512 values run before the twiddles and the
    // outer step.
    split.resize (stft.fftSamples() / 2);
    EXPECT_EQ (split.inner(), 512u);
    EXPECT_EQ (split.outer(), 3u);
    EXPECT_EQ (kindsOf (split), (std::vector<int> { Split::transposeThree, Split::firstInnerFFT, Split::innerFFT, Split::innerFFT,
                                                    Split::twiddle, Split::outerDftThree }));
    EXPECT_EQ (split.plan()[2].offset, 512u);
    EXPECT_EQ (split.plan()[3].offset, 1024u);

    stft.configure (1, 1, 1920, 481);
    EXPECT_EQ (stft.fftSamples(), 2048u);
    // The same objects are reused, so steps left over from the size before would fail the
    // comparison.
    split.resize (stft.fftSamples() / 2);
    EXPECT_EQ (split.inner(), 1024u);
    EXPECT_EQ (split.outer(), 1u);
    EXPECT_EQ (kindsOf (split), (std::vector<int> { Split::wholeTransform }));

    split.resize (80);
    EXPECT_EQ (kindsOf (split), (std::vector<int> { Split::transposeFive, Split::firstInnerFFT, Split::innerFFT, Split::innerFFT,
                                                    Split::innerFFT, Split::innerFFT, Split::twiddle, Split::outerDftFive }));

    // fastComplexSize would raise 112 to 128, so the size is set directly to reach the steps for
    // an odd factor of 7.
    split.resize (7 * 16);
    EXPECT_EQ (split.plan().front().kind, Split::transposeAny);
    EXPECT_EQ (split.plan().back().kind, Split::outerDftAny);
}

TEST (SpectralPlans, StretcherSizesAtCommonRates)
{
    for (const auto& c : StretcherSizes::commonRates)
    {
        EXPECT_EQ (stretcherBlock (c.rate), c.block);
        EXPECT_EQ ((std::size_t) std::floor (0.015 * c.rate + 0.5), c.interval);
        EXPECT_EQ (2 * fastRealSize ((c.block + 1) / 2), c.fftSamples) << c.rate;
    }
}

TEST (SpectralPlans, EveryStretcherBlockFrom22To96KilohertzPlansAnOddPartOfOneThreeOrFive)
{
    for (auto block = stretcherBlock (22050.0); block <= stretcherBlock (96000.0); ++block)
    {
        // For a block of 2880, 1440 rounds up to 1536 and fftSamples is 3072; its half, 1536,
        // leaves odd = 3 and a power of two of 512.
        const auto fftSamples = 2 * fastRealSize ((block + 1) / 2);
        auto odd = fftSamples / 2;

        while (odd % 2 == 0)
            odd /= 2;

        ASSERT_TRUE (odd == 1 || odd == 3 || odd == 5) << "block " << block;
        ASSERT_GE (fftSamples, block);
        ASSERT_GE ((fftSamples / 2) / odd, 32u) << "block " << block;
    }
}
