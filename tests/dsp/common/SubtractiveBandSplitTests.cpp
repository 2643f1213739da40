/*
 * Tests the band split in the configuration that the noise bands use, feeding it one sample of one
 * channel at a time. The bands must add up to the input again, a tone must be strongest in the
 * band meant for it, and a non-finite sample must reset its own channel without disturbing the
 * other. Each split has to be prepared with a rate and a channel count before it processes, and
 * its filters keep a separate state per channel.
 */
#include "dsp/clean/NoiseBands.h"
#include "dsp/common/SubtractiveBandSplit.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Split = ZuvovIvez::NoiseBands::Split;

/** The RMS of each band of a mono signal, after the first fifth has let the filters settle. */
std::array<double, Split::numBands> bandLevels (Split& split, const juce::AudioBuffer<float>& signal)
{
    std::array<double, Split::numBands> sums {};
    const int start = signal.getNumSamples() / 5;

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        // The split runs from the first sample on, although the sums start later: the filters
        // settle only by processing. Of 48000 samples the first 9600 go unmeasured.
        const auto bands = split.process (0, signal.getSample (0, i));
        if (i >= start)
            for (size_t b = 0; b < bands.size(); ++b)
                sums[b] += (double) bands[b] * bands[b];
    }

    for (auto& sum : sums)
        sum = std::sqrt (sum / (signal.getNumSamples() - start));
    return sums;
}
} // namespace

TEST (SubtractiveBandSplit, TheBandsAddUpToTheInputAtEveryRate)
{
    for (const double rate : { 16000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Split split;
        ZuvovIvez::NoiseBands::prepare (split, rate, 2);
        const auto input = Signals::noise (11, 2, 20000, 0.8f);

        // One channel runs through to its end before the other starts, which works only because
        // the channels share no filter state.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto x = input.getSample (c, i);
                const auto bands = split.process (c, x);
                float sum = 0.0f;
                for (const auto band : bands)
                {
                    ASSERT_TRUE (std::isfinite (band)) << rate;
                    sum += band;
                }
                // The input reaches 0.8 and the bands are added in float, so the tolerance leaves
                // room for rounding alone.
                ASSERT_NEAR (sum, x, 1.0e-5f) << rate << " Hz, sample " << i;
            }
    }
}

TEST (SubtractiveBandSplit, EachToneLandsInItsOwnBand)
{
    constexpr double rate = 48000.0;
    const struct
    {
        double hz;
        size_t band;
    } cases[] = { { 40.0, 0 }, { 160.0, 1 }, { 600.0, 2 }, { 2000.0, 3 }, { 6000.0, 4 }, { 18000.0, 5 } };

    for (const auto& c : cases)
    {
        Split split;
        ZuvovIvez::NoiseBands::prepare (split, rate, 1);
        const auto levels = bandLevels (split, Signals::sine (1, 48000, c.hz, rate, 0.5f));

        // Filter slopes overlap, so the other bands are not expected to be silent, only weaker
        // than the tone's own.
        for (size_t b = 0; b < levels.size(); ++b)
            if (b != c.band)
                EXPECT_GT (levels[c.band], levels[b]) << c.hz << " Hz against band " << b;
    }
}

TEST (SubtractiveBandSplit, ANonFiniteSampleClearsOnlyItsChannelAndTheSplitGoesOn)
{
    // The reference gets no samples until the last loop, so its channel 0 is still in the freshly
    // prepared state when the comparison begins.
    Split split, reference;
    ZuvovIvez::NoiseBands::prepare (split, 48000.0, 2);
    ZuvovIvez::NoiseBands::prepare (reference, 48000.0, 2);
    const auto input = Signals::noise (3, 2, 4000, 0.5f);

    // This gives both channels a filter history; without it, a reset of channel 0 would make no
    // difference to see.
    for (int i = 0; i < 2000; ++i)
        for (int c = 0; c < 2; ++c)
            split.process (c, input.getSample (c, i));

    // The three bad values follow one another directly, so the second and third meet a channel
    // that has just been cleared.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        const auto bands = split.process (0, bad);
        for (const auto band : bands)
            EXPECT_TRUE (std::isfinite (band));
    }

    // Channel 0 starts again from cleared states, exactly like a fresh split; channel 1 never noticed.
    Split untouched;
    // This split receives the same first 2000 samples on channel 1 but never a bad one, so it
    // shows how that channel goes on undisturbed.
    ZuvovIvez::NoiseBands::prepare (untouched, 48000.0, 2);
    for (int i = 0; i < 2000; ++i)
        untouched.process (1, input.getSample (1, i));

    for (int i = 2000; i < 4000; ++i)
    {
        // All bands are compared without a tolerance, so even a small remainder of the old state
        // in channel 0, or a slight disturbance of channel 1, would fail.
        ASSERT_EQ (split.process (0, input.getSample (0, i)), reference.process (0, input.getSample (0, i))) << i;
        ASSERT_EQ (split.process (1, input.getSample (1, i)), untouched.process (1, input.getSample (1, i))) << i;
    }
}
