/*
 * Checks that the delay ring is long enough for its base delay at each rate and reads back what
 * was written. Both channels share one write position: write, read, then advance once per sample.
 */
#include "dsp/engine/TapeDelayRing.h"

#include <gtest/gtest.h>

TEST (TapeDelayRing, KeepsItsShortLengthForEveryUsualRateAndGrowsBeyond)
{
    struct Case
    {
        double rate;
        int length;
    };
    // The length has to exceed 0.005 x rate: 408 kHz needs 2040 samples and fits in 2048, while
    // 409.6 kHz needs 2048 and moves up to 4096.
    for (const auto& c : { Case { 44100.0, 2048 }, Case { 96000.0, 2048 }, Case { 384000.0, 2048 }, Case { 408000.0, 2048 },
                           Case { 409600.0, 4096 }, Case { 768000.0, 4096 }, Case { 1536000.0, 8192 } })
        EXPECT_EQ (TapeDelayRing::lengthFor (c.rate), c.length) << c.rate;
}

TEST (TapeDelayRing, ReadsTheBaseDelayBackAtHighRates)
{
    // 0.005 x 409.6 kHz = 2048 samples: a ring of 2048 would read the sample just written.
    for (double rate : { 48000.0, 409600.0, 768000.0 })
    {
        TapeDelayRing ring;
        ring.prepare (rate);
        const auto baseDelay = (float) (0.005 * rate);
        const int total = 3 * ring.length();

        for (int n = 0; n < total; ++n)
        {
            ring.write (0, ring.writePosition, (float) n);
            ring.write (1, ring.writePosition, (float) -n);
            // By now the ring has been filled twice, so reads also cross its wrap.
            if (n >= 2 * ring.length())
            {
                EXPECT_NEAR (ring.read (0, ring.writePosition, baseDelay), (float) n - baseDelay, 1.0e-2f) << rate;
                // Channel 1 holds the negated ramp, so a mix-up of channels changes the sign.
                EXPECT_NEAR (ring.read (1, ring.writePosition, baseDelay + 0.25f), baseDelay + 0.25f - (float) n, 1.0e-2f)
                    << rate;
            }
            ring.advance (1);
        }
    }
}

TEST (TapeDelayRing, InterpolatesBetweenSamplesAndStartsSilent)
{
    TapeDelayRing ring;
    ring.prepare (48000.0);
    EXPECT_EQ (ring.read (0, 0, 240.0f), 0.0f);

    // A parabola: the 4-point cubic passes through every sample and stays close in between.
    for (int n = 0; n < 300; ++n)
    {
        ring.write (0, ring.writePosition, 0.001f * (float) (n * n));
        // Stays on sample 299 at the end, so a delay of 10 reads sample 289.
        if (n < 299)
            ring.advance (1);
    }
    EXPECT_EQ (ring.read (0, ring.writePosition, 10.0f), 0.001f * 289.0f * 289.0f);
    const float between = ring.read (0, ring.writePosition, 10.5f); // sample 288.5
    EXPECT_NEAR (between, 0.001f * 288.5f * 288.5f, 0.001f);
}
