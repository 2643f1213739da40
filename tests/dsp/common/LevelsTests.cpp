#include "dsp/common/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Channel 0 holds 0.5 and -0.25 alternately, channel 1 holds -1 and 0.75.
juce::AudioBuffer<float> twoChannelBlock()
{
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
    const double channel0 = 2 * (0.25 + 0.0625), channel1 = 2 * (1.0 + 0.5625);

    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 1, 4), channel0);
    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 2, 4), channel0 + channel1);
    EXPECT_DOUBLE_EQ (Levels::sumOfSquares<double> (block, 2, 1), 0.25 + 1.0);
    EXPECT_FLOAT_EQ (Levels::sumOfSquares<float> (block, 2, 4), (float) (channel0 + channel1));

    EXPECT_DOUBLE_EQ (Levels::meanSquare (block), (channel0 + channel1) / 8.0);
    EXPECT_DOUBLE_EQ (Levels::rms<double> (block), std::sqrt ((channel0 + channel1) / 8.0));
    EXPECT_FLOAT_EQ (Levels::rms<float> (block), (float) std::sqrt ((channel0 + channel1) / 8.0));

    EXPECT_EQ (Levels::channelPeak (block, 0, 4), 0.5f);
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
    EXPECT_EQ (Levels::rms<double> (juce::AudioBuffer<float> (2, 0)), 0.0);

    auto cleared = twoChannelBlock();
    cleared.clear();
    EXPECT_EQ (Levels::peak (cleared, 2, 4), 0.0f);

    auto poisoned = twoChannelBlock();
    poisoned.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (Levels::meanSquare (poisoned), 0.0);
    poisoned.setSample (1, 3, std::numeric_limits<float>::infinity());
    EXPECT_EQ (Levels::meanSquare (poisoned), 0.0);
}
