/*
 * Checks reads at fractional band positions, where a position is first split into a band and a
 * fraction and the value is then interpolated from there. Any position, however far out or not a
 * number, has to end up on a band within the padding.
 */
#include "dsp/pitch/spectral/PaddedBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

using spectral::stretch::BandPosition;
using spectral::stretch::PaddedBands;

TEST (PaddedBands, ReadLinearlyBetweenBandsAndAsZeroTwoBandsBeyondEitherEnd)
{
    // Bands 1, 2, 3, 4: outside them the reads fall to zero over one band, and positions beyond two bands
    // out are held there.
    PaddedBands<float> bands;
    bands.assign (4);

    for (int b = 0; b < 4; ++b)
        bands[b] = (float) (b + 1);

    const struct
    {
        // At 3.5 the read is halfway between band 3 and the zero after it: 4 / 2 = 2.
        float position;
        int band;
        float value;
    } cases[] = {
        { -40.0f, -2, 0.0f },
        { -2.0f, -2, 0.0f },
        { -1.5f, -2, 0.0f },
        { -1.0f, -1, 0.0f },
        { -0.5f, -1, 0.5f },
        { 0.0f, 0, 1.0f },
        { 0.25f, 0, 1.25f },
        { 2.5f, 2, 3.5f },
        { 3.0f, 3, 4.0f },
        { 3.5f, 3, 2.0f },
        { 4.0f, 4, 0.0f },
        { 4.75f, 4, 0.0f },
        { 5.0f, 5, 0.0f },
        { 1.0e9f, 5, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        // The band is rounded down, not towards zero: -0.5 belongs to band -1.
        EXPECT_EQ (BandPosition::of (c.position, 4).band, c.band);
        EXPECT_EQ (bands.at (c.position), c.value);
    }
}

TEST (PaddedBands, APositionThatIsNotANumberReadsAsNaNWithinThePadding)
{
    PaddedBands<std::complex<float>> bands;
    bands.assign (3);
    bands[0] = { 1.0f, 2.0f };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The band must be a valid index even here; only the fraction carries the NaN into the value.
    EXPECT_EQ (BandPosition::of (nan, 3).band, -2);
    EXPECT_TRUE (std::isnan (bands.at (nan).real()));
    EXPECT_TRUE (std::isnan (bands.at (nan).imag()));
}
