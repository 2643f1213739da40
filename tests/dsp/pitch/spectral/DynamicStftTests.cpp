#include "dsp/pitch/spectral/ResizableStft.h"
#include "dsp/pitch/spectral/StretcherSizes.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace spectral::linear;

namespace
{
using Stft = DynamicSTFT<float, false, 1>;

constexpr std::size_t block = 2880, interval = 720; // 60 ms and 15 ms at 48 kHz

/** Configured as the pitch shifter configures it: Kaiser window at its hop, extra history of one hop. */
void configureLikeTheShifter (Stft& stft, std::size_t blockSamples, std::size_t hop, float weight)
{
    stft.configure (1, 1, blockSamples, hop + 1);
    stft.setInterval (hop, Stft::WindowShape::kaiser);
    stft.reset (weight);
}

/** Drives the STFT as the pitch shifter does with the spectrum left alone: every hop the input so far
    is stored and the last block analysed and synthesised; every sample one output is read and passed.
    Calls onRead with the window product under each read. */
template <typename OnRead>
std::vector<float> runUnchanged (Stft& stft, const std::vector<float>& input, std::size_t hop, OnRead onRead)
{
    std::vector<float> output (input.size());
    std::size_t stored = 0, sinceBlock = hop;

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        if (sinceBlock >= hop)
        {
            stft.storeInput (0, n - stored, input.data() + stored);
            stft.advanceInput (n - stored);
            stored = n;
            stft.analyseFrame (0);
            stft.addWindowProducts();
            stft.synthesiseFrame (0);
            sinceBlock = 0;
        }

        ++sinceBlock;
        onRead (stft.outputState().windowProducts[stft.outputState().readPosition]);
        output[n] = stft.readOutput (0);
        stft.moveOutput (1);
    }

    return output;
}
} // namespace

TEST (DynamicStft, UnchangedSpectraReproduceTheInputDelayedByOneBlock)
{
    for (const auto& sizes : StretcherSizes::commonRates)
    {
        SCOPED_TRACE (sizes.block);
        Stft stft;
        configureLikeTheShifter (stft, sizes.block, sizes.interval, 0.1f);

        const auto noise = Signals::noise ((juce::int64) sizes.block, 1, 6 * (int) sizes.block + 123, 1.0f);
        const std::vector<float> input (noise.getReadPointer (0), noise.getReadPointer (0) + noise.getNumSamples());
        const auto output = runUnchanged (stft, input, sizes.interval, [] (float) {});

        // Once the first block has passed, the output is the input one block earlier.
        std::vector<float> residual, delayed;

        for (auto n = sizes.block; n < input.size(); ++n)
        {
            delayed.push_back (input[n - sizes.block]);
            residual.push_back (output[n] - delayed.back());
        }

        const auto residualDb = Measures::decibels (Measures::rms (residual) / Measures::rms (delayed));
        std::printf ("[ accuracy ] STFT round trip, block %zu: residual %.1f dB\n", sizes.block, residualDb);
        EXPECT_LT (residualDb, -90.0);
    }
}

TEST (DynamicStft, ResetWithWeightOnePreloadsWhatEarlierFramesWouldHaveLeft)
{
    Stft stft;
    configureLikeTheShifter (stft, block, interval, 1.0f);

    const auto& window = stft.synthesisWindow();
    const auto& products = stft.outputState().windowProducts;
    const auto fftSamples = (double) stft.fftSamples();

    EXPECT_EQ (stft.outputState().readPosition, interval);
    EXPECT_EQ (stft.inputWritePosition(), block);

    for (std::size_t i = 0; i < block; ++i)
    {
        double expected = 1.0e-30;

        if (i >= interval)
            for (auto j = i; j < block; j += interval)
                expected += (double) window[j] * window[j] * fftSamples;

        ASSERT_NEAR (products[i], expected, 1.0e-5 * fftSamples) << "position " << i;

        if (i < interval)
        {
            ASSERT_EQ (products[i], 1.0e-30f);
        }
    }

    // From then on every read sees the full steady-state sum: fftSamples, as the window is normalised.
    const auto silence = std::vector<float> (3 * block);
    runUnchanged (stft, silence, interval, [&] (float product)
                  { ASSERT_NEAR (product, fftSamples, 1.0e-4 * fftSamples); });
}

TEST (DynamicStft, ResetWithASmallWeightFadesInOverOneBlock)
{
    Stft stft;
    configureLikeTheShifter (stft, block, interval, 0.1f);
    const auto fftSamples = (float) stft.fftSamples();

    std::vector<float> productsRead;
    const auto silence = std::vector<float> (2 * block);
    runUnchanged (stft, silence, interval, [&] (float product)
                  { productsRead.push_back (product); });

    // The first reads see a tenth of the missing frames' products, so whatever the frames carry comes
    // out louder than the steady state would give it; the products climb to the full sum within a block.
    EXPECT_LT (productsRead.front(), 0.2f * fftSamples);

    for (std::size_t n = 1; n < block - interval; ++n)
        ASSERT_GE (productsRead[n] + 1.0e-3f * fftSamples, productsRead[n - 1]) << n;

    for (auto n = block - interval; n < productsRead.size(); ++n)
        ASSERT_NEAR (productsRead[n], fftSamples, 1.0e-4f * fftSamples) << n;
}

TEST (DynamicStft, AnalysisLooksBackIntoTheRingAndCentresTheWindowPeakAtTimeZero)
{
    Stft stft;
    configureLikeTheShifter (stft, block, interval, 1.0f);
    const auto fftSamples = stft.fftSamples();

    // A cosine at the centre of bin 40 whose crest sits under the window peak comes out real and positive.
    const std::size_t bin = 40, fed = 5 * block + 77;
    const auto peakSample = (double) (fed - block + stft.analysisOffset());
    std::vector<float> input (fed + interval);

    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = (float) std::cos (2.0 * std::numbers::pi * ((double) bin + 0.5) / (double) fftSamples * ((double) n - peakSample));

    // Stored in uneven chunks so that chunks straddle the ring's end.
    const auto store = [&] (std::size_t from, std::size_t to)
    {
        for (auto n = from; n < to; n += 37)
        {
            const auto count = std::min<std::size_t> (37, to - n);
            stft.storeInput (0, count, input.data() + n);
            stft.advanceInput (count);
        }
    };

    store (0, fed);
    stft.analyseFrame (0);
    const std::vector<std::complex<float>> now (stft.spectrum (0), stft.spectrum (0) + stft.bins());

    const auto peak = now[bin];
    EXPECT_GT (peak.real(), 0.0f);
    EXPECT_LT (std::abs (peak.imag()), 1.0e-3f * peak.real());

    // Beyond the main lobe only the Kaiser window's side lobes remain, all below -45 dB.
    for (std::size_t b = 0; b < stft.bins(); ++b)
    {
        if (b + 3 < bin || b > bin + 3)
        {
            ASSERT_LT (std::abs (now[b]), 0.005f * peak.real()) << "bin " << b;
        }
    }

    // One hop later, looking one hop back finds the same frame.
    store (fed, fed + interval);
    stft.analyseFrame (0, interval);

    for (std::size_t b = 0; b < stft.bins(); ++b)
        ASSERT_EQ (stft.spectrum (0)[b], now[b]) << "bin " << b;
}

TEST (DynamicStft, ARunOfOutputsIsTheOutputsReadOneByOneAcrossTheRingsEnd)
{
    // A short ring with frames on it, read from every position for every length up to the ring's.
    constexpr std::size_t shortBlock = 12, shortHop = 5;
    Stft stft;
    configureLikeTheShifter (stft, shortBlock, shortHop, 1.0f);
    const auto input = Signals::sine (1, 64, 3000.0, 48000.0, 0.5f);

    for (std::size_t start = 0; start < shortBlock; ++start)
    {
        stft.storeInput (0, shortBlock, input.getReadPointer (0) + start);
        stft.advanceInput (shortBlock);
        stft.analyseFrame (0);
        stft.addWindowProducts();
        stft.synthesiseFrame (0);

        for (std::size_t count = 1; count <= shortBlock; ++count)
        {
            SCOPED_TRACE (testing::Message() << "read position " << stft.outputState().readPosition << ", " << count << " outputs");
            std::vector<float> run (count);
            stft.readOutput (0, run.data(), count);

            auto single = stft;

            for (std::size_t i = 0; i < count; ++i)
            {
                EXPECT_EQ (run[i], single.readOutput (0)) << i;
                single.moveOutput (1);
            }
        }

        stft.moveOutput (shortHop);
    }
}
