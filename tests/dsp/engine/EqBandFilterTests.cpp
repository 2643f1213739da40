/*
 * Checks that several EQ bands run together over a block give exactly the samples the same bands
 * give one after another. A plain double-precision filter runs beside the real one on a copy of
 * the same noise, and both switch coefficients at the same block. Both sides work in place on
 * slices of longer buffers, so the filter states have to carry over every block boundary; the
 * results are compared once, after the last block.
 */
#include "dsp/engine/EqBandFilter.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** The bands written out plainly: each band runs every channel, one sample at a time, in double precision in
    transposed direct form II, and hands the next band float samples. */
struct ReferenceBand
{
    // c[0] to c[2] are the numerator and c[3] to c[5] the denominator; process divides by c[3], so
    // they may come unnormalised.
    CookbookBiquad::Raw c;
    // One pair per channel, kept from block to block and left alone when c is replaced.
    std::vector<std::array<double, 2>> states;

    void process (juce::AudioBuffer<float>& block, int channels)
    {
        const double b0 = c[0] / c[3], b1 = c[1] / c[3], b2 = c[2] / c[3], a1 = c[4] / c[3], a2 = c[5] / c[3];
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& [s1, s2] = states[(size_t) ch];
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double x = block.getSample (ch, i);
                const double y = b0 * x + s1;
                // s1 needs the old s2, so it has to be updated before s2.
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
                // The rounding to float between bands is part of the expected result: handing
                // doubles on would change the last bits.
                block.setSample (ch, i, (float) y);
            }
        }
    }
};

// Cycles through four filter shapes, each band 2.3 times higher than the one before. At 48 kHz,
// band 6 starts at 55 * 2.3^6 = 8142 Hz; nine times that is beyond the usable range, so its high
// cut is held at 0.45 * rate = 21600 Hz.
CookbookBiquad::Raw bandShape (int band, double rate, bool moved)
{
    const double hz = (moved ? 70.0 : 55.0) * std::pow (2.3, band);
    switch (band % 4)
    {
        case 0: return CookbookBiquad::peaking (rate, hz, 4.0, moved ? -9.0 : 6.0);
        case 1: return CookbookBiquad::lowShelf (rate, hz, 0.7, moved ? 3.0 : -5.0);
        case 2: return CookbookBiquad::highCut (rate, std::min (hz * 9.0, 0.45 * rate), 0.9);
        default: return CookbookBiquad::lowCut (rate, hz, moved ? 1.4 : 0.5);
    }
}
} // namespace

TEST (EqBandFilter, BandsInTurnGiveTheBitsOfEachBandRunningTheWholeBlockAlone)
{
    // Channel counts with and without a lone last channel; blocks shorter than, equal to and across the chunks the
    // pairs are interleaved in; the coefficients change between blocks while the states carry on.
    constexpr double rate = 48000.0;
    for (int channels : { 1, 2, 3, 4 })
        for (int blockSize : { 1, 64, 300, 511, 512, 513, 1100 })
            for (int numBands : { 1, 2, 3, 4, 5, 7 })
            {
                SCOPED_TRACE (testing::Message() << channels << " channels, blocks of " << blockSize << ", " << numBands << " bands");
                std::vector<EqBandFilter> bands ((size_t) numBands);
                std::vector<ReferenceBand> reference ((size_t) numBands);
                std::vector<EqBandFilter*> inTurn;
                for (int band = 0; band < numBands; ++band)
                {
                    bands[(size_t) band].prepare (channels, bandShape (band, rate, false));
                    reference[(size_t) band] = { bandShape (band, rate, false), std::vector<std::array<double, 2>> ((size_t) channels) };
                    inTurn.push_back (&bands[(size_t) band]);
                }

                // The seven extra samples make the last block a short one: with blocks of 64, the
                // 263 samples end in a block of 7.
                const auto input = Signals::noise (3, channels, 4 * blockSize + 7, 0.5f);
                auto output = input, expected = input;
                for (int start = 0, blockIndex = 0; start < input.getNumSamples(); start += blockSize, ++blockIndex)
                {
                    const int length = std::min (blockSize, input.getNumSamples() - start);
                    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), channels, start, length);
                    juce::AudioBuffer<float> expectedBlock (expected.getArrayOfWritePointers(), channels, start, length);

                    // By the third block the states are no longer zero, so a coefficient change
                    // that reset them would show up as a difference.
                    if (blockIndex == 2)
                        for (int band = 0; band < numBands; ++band)
                        {
                            bands[(size_t) band].setCoefficients (bandShape (band, rate, true));
                            reference[(size_t) band].c = bandShape (band, rate, true);
                        }

                    if (numBands == 1)
                        bands.front().process (block, channels);
                    else
                        EqBandFilter::processInTurn (inTurn, block, channels);
                    for (auto& band : reference)
                        band.process (expectedBlock, channels);
                }

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < input.getNumSamples(); ++i)
                        ASSERT_EQ (expected.getSample (ch, i), output.getSample (ch, i)) << "channel " << ch << ", sample " << i;
            }
}
