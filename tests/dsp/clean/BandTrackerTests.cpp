#include "dsp/clean/BandTracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int segment = 100;

/** Envelope and gain that follow at once, so that each step shows the reduction itself. */
ZuvovIvez::BandTracker::Settings instant (float maxReductionDb = 6.0f, float floorBiasDb = 2.0f)
{
    return { 0.0f, 0.0f, 0.0f, 0.0f, 8.0f, maxReductionDb, floorBiasDb, 0.0f, segment };
}

float gainOf (float reductionDb)
{
    return std::pow (10.0f, -reductionDb / 20.0f);
}
} // namespace

TEST (BandTracker, TheReductionStepsDownFromTheFloorToTheThreshold)
{
    const struct
    {
        float over, protect, expected;
    } cases[] = {
        { -20.0f, 0.0f, 6.0f }, // 12 dB or more below the floor: all of it
        { -12.0f, 0.0f, 6.0f },
        { -2.0f, 0.0f, 3.0f }, // halfway from -12 dB to T: the smooth step's middle
        { 8.0f, 0.0f, 0.0f },  // at T and above: none
        { 30.0f, 0.0f, 0.0f },
        { 4.0f, 0.0f, 6.0f * (1.0f - 0.64f * 1.4f) },         // s = 0.8
        { 4.0f, 0.7f, 6.0f * (1.0f - 0.64f * 1.4f) * 0.65f }, // half of T above the floor: a protected band keeps more
        { -4.0f, 0.7f, 6.0f * (1.0f - 0.16f * 2.2f) },        // below the floor no protection
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ZuvovIvez::BandTracker::reductionDb (c.over, 8.0f, 6.0f, c.protect), c.expected, 1.0e-5f) << c.over;
}

TEST (BandTracker, TrustsItsFloorByThirdsThenByTheSpreadOfTheSegmentMinima)
{
    // A steady band 10 dB below the preparation's -60 dB: the floor lands 2 dB (the bias) above it, so the level sits
    // 2 dB below the floor and the full reduction would be 6 x (1 - s^2 (3 - 2s)) with s = 10 / 20.
    const auto full = ZuvovIvez::BandTracker::reductionDb (-2.0f, 8.0f, 6.0f, 0.0f);
    const auto level = std::pow (10.0f, -70.0f / 20.0f);

    ZuvovIvez::BandTracker tracker;
    tracker.env = level;
    const auto settings = instant();

    for (int i = 0; i < segment - 1; ++i)
        ASSERT_EQ (tracker.track (level, settings), 1.0f) << "nothing before the first segment closes";

    const struct
    {
        int ringFill;
        float certainty, share;
    } steps[] = { { 1, 0.35f, 0.35f / 3.0f }, { 2, 0.35f, 0.35f * 2.0f / 3.0f }, { 3, 1.0f, 1.0f } };

    for (const auto& step : steps)
    {
        const auto gain = tracker.track (level, settings); // the segment closes on this sample
        EXPECT_EQ (tracker.ringFill, step.ringFill);
        EXPECT_NEAR (tracker.floorDb, -68.0f, 1.0e-3f);
        EXPECT_NEAR (tracker.certainty, step.certainty, 1.0e-6f);
        EXPECT_NEAR (gain, gainOf (full * step.share), 1.0e-5f) << "segment " << step.ringFill;

        for (int i = 0; i < segment - 1; ++i)
            tracker.track (level, settings);
    }
}

TEST (BandTracker, MinimaThatSpreadLowerTheCertainty)
{
    // Segments alternate between -70 and -60 dB: 10 dB of spread gives 1 - (10 - 3) / 12.9.
    ZuvovIvez::BandTracker tracker;
    const auto settings = instant();

    for (int s = 0; s < 6; ++s)
        for (int i = 0; i < segment; ++i)
            tracker.track (std::pow (10.0f, (s % 2 == 0 ? -70.0f : -60.0f) / 20.0f), settings);

    EXPECT_EQ (tracker.ringFill, 6);
    EXPECT_NEAR (tracker.certainty, 1.0f - 7.0f / 12.9f, 1.0e-4f);
    EXPECT_NEAR (tracker.floorDb, -68.0f, 1.0e-3f);

    // The floor stays within -80 ... -15 dB, and the gain never below 0.1.
    ZuvovIvez::BandTracker quiet;
    for (int i = 0; i < 3 * segment; ++i)
        EXPECT_GE (quiet.track (0.0f, instant (40.0f)), 0.1f);
    EXPECT_EQ (quiet.floorDb, -80.0f);
}
