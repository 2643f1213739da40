/*
 * Checks the level measurements on JUCE buffers in three ways: against sums worked by hand from a
 * small block, against a plain loop that adds in the same order, and against one another. Blocks
 * with nothing to measure, and blocks holding NaN or infinity, must give a level of 0. Most
 * comparisons are exact, so a change to the order or the precision of the additions shows up here
 * even when the level itself hardly moves.
 */
#include "dsp/common/Levels.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Channel 0 holds 0.5 and -0.25 alternately, channel 1 holds -1 and 0.75.
juce::AudioBuffer<float> twoChannelBlock()
{
    // These values and their squares are exact binary fractions, so the expected sums carry no
    // rounding in either precision.
    juce::AudioBuffer<float> block (2, 4);
    for (int i = 0; i < 4; ++i)
    {
        block.setSample (0, i, i % 2 == 0 ? 0.5f : -0.25f);
        block.setSample (1, i, i % 2 == 0 ? -1.0f : 0.75f);
    }
    return block;
}
} // namespace

TEST (Levels, MeasuresSumsMeanSquareRmsAndPeak)
{
    const auto block = twoChannelBlock();
    // Each value occurs twice in its channel, which gives 0.625 and 3.125. Together that is 3.75,
    // and over 2 x 4 samples the mean square is 0.46875.
    const double channel0 = 2 * (0.25 + 0.0625), channel1 = 2 * (1.0 + 0.5625);

    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 1, 4), channel0);
    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 2, 4), channel0 + channel1);
    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 2, 1), 0.25 + 1.0);
    EXPECT_FLOAT_EQ (Levels::sumOfSquares<float> (block, 2, 4), (float) (channel0 + channel1));

    EXPECT_DOUBLE_EQ (Levels::meanSquare (block), (channel0 + channel1) / 8.0);
    EXPECT_DOUBLE_EQ (Levels::rms<double> (block), std::sqrt ((channel0 + channel1) / 8.0));
    EXPECT_FLOAT_EQ (Levels::rms<float> (block), (float) std::sqrt ((channel0 + channel1) / 8.0));

    EXPECT_EQ (Levels::channelPeak (block, 0, 4), 0.5f);
    // The largest sample above zero is only 0.75; the peak of 1 comes from -1, so it must be taken
    // from magnitudes.
    EXPECT_EQ (Levels::channelPeak (block, 1, 4), 1.0f);
    EXPECT_EQ (Levels::channelPeak (block, 2, 4), 0.0f); // a channel the block lacks
    EXPECT_EQ (Levels::peak (block, 1, 4), 0.5f);
    EXPECT_EQ (Levels::peak (block, 2, 4), 1.0f);
}

TEST (Levels, EmptyClearedAndNonFiniteBlocksMeasureSilence)
{
    const juce::AudioBuffer<float> empty (0, 0);
    EXPECT_EQ (Levels::meanSquare (empty), 0.0);
    EXPECT_EQ (Levels::rms<float> (empty), 0.0f);
    // Channels without samples also make the divisor of the mean zero, so this case needs the same
    // guard as a block without channels.
    EXPECT_EQ (Levels::rms<double> (juce::AudioBuffer<float> (2, 0)), 0.0);

    auto cleared = twoChannelBlock();
    cleared.clear();
    EXPECT_EQ (Levels::peak (cleared, 2, 4), 0.0f);

    // One bad sample is enough to make the whole sum NaN or infinite, and the mean square must
    // then be 0 instead of passing that on.
    auto poisoned = twoChannelBlock();
    poisoned.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (Levels::meanSquare (poisoned), 0.0);
    poisoned.setSample (1, 3, std::numeric_limits<float>::infinity());
    EXPECT_EQ (Levels::meanSquare (poisoned), 0.0);
}

// The sums of squares keep four running sums (sample i into sum i mod 4, the rest of a whole four into the first),
// combined as (0 + 1) + (2 + 3) per channel: the same bits as that plain order for every length around the turns.
TEST (Levels, SumsOfSquaresTakeTheSamplesInTheirFixedOrder)
{
    // The last argument only picks the precision of the sum through its type: 0.0 for double, 0.0f
    // for float.
    const auto plainSum = [] (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, auto zero)
    {
        using Sum = decltype (zero);
        Sum sum = 0;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            Sum partial[4] {};
            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = (Sum) buffer.getSample (ch, i);
                // The mask rounds the length down to a multiple of four. With 7 samples, 0 to 3 go
                // to their own sums and 4, 5 and 6 all go to the first.
                partial[i < (numSamples & ~3) ? i % 4 : 0] += x * x;
            }
            sum += (partial[0] + partial[1]) + (partial[2] + partial[3]);
        }
        return sum;
    };

    juce::Random random (5);
    const auto block = Signals::noise (random, 2, 1031, 1.0f);
    for (int numSamples : { 0, 1, 3, 4, 7, 8, 9, 12, 15, 16, 17, 1031 })
    {
        SCOPED_TRACE (numSamples);
        // Floating-point addition depends on its grouping, so equality without a tolerance holds
        // only if the additions are grouped as in the plain loop.
        EXPECT_EQ (Levels::sumOfSquares<double> (block, 2, numSamples), plainSum (block, 2, numSamples, 0.0));
        EXPECT_EQ (Levels::sumOfSquares<float> (block, 2, numSamples), plainSum (block, 2, numSamples, 0.0f));
    }
}

TEST (Levels, BothSumsInOnePassAreEachPrecisionsOwnSum)
{
    juce::Random random (11);
    for (int numChannels : { 0, 1, 2, 3 })
        for (int numSamples : { 0, 1, 3, 4, 5, 8, 13, 512, 1031 })
        {
            SCOPED_TRACE (testing::Message() << numChannels << " x " << numSamples);
            const auto block = Signals::noise (random, numChannels, numSamples, 1.0f);
            const auto sums = Levels::sumsOfSquares (block);
            EXPECT_EQ (sums.wide, Levels::sumOfSquares<double> (block, numChannels, numSamples));
            EXPECT_EQ (sums.narrow, Levels::sumOfSquares<float> (block, numChannels, numSamples));
            // With no channels or no samples this also rules out a 0 / 0 on either side, since a
            // NaN would not compare equal even to itself.
            EXPECT_EQ (Levels::meanSquareOf (sums.wide, numChannels, numSamples), Levels::meanSquare (block));
            EXPECT_EQ (Levels::rmsOf (sums.narrow, numChannels, numSamples), Levels::rms<float> (block));
        }
}
