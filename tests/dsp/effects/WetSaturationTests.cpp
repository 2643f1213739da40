/*
 * Holds the fast tanh to the library's over -60 to 60 and at extreme inputs, then checks the wet
 * curve's gain near silence and its ceiling when driven hard.
 */
#include "dsp/effects/WetSaturation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (WetSaturation, TanhMatchesTheLibraryEverywhere)
{
    double largestError = 0.0;
    // The reference takes x already rounded to float, so that rounding does not count as error.
    for (double x = -60.0; x <= 60.0; x += 0.00037)
        largestError = std::max (largestError, std::abs ((double) WetSaturation::tanhOf ((float) x) - std::tanh ((double) (float) x)));
    EXPECT_LT (largestError, 3.0e-7);

    EXPECT_EQ (WetSaturation::tanhOf (0.0f), 0.0f);
    EXPECT_NEAR (WetSaturation::tanhOf (1.0e-6f), 1.0e-6f, 1.0e-13f) << "small values keep their precision";
    EXPECT_EQ (WetSaturation::tanhOf (1.0e30f), 1.0f);
    EXPECT_EQ (WetSaturation::tanhOf (-1.0e30f), -1.0f);
}

TEST (WetSaturation, QuietSignalsPassAtTheMakeupGainAndLoudOnesAreHeld)
{
    // Bump off, so the curve alone is seen.
    const auto curve = WetSaturation::with (0.0f, 0.0f, 30.0f, 0.1f, 0.3f, 10.0f, 0.9f);
    float bump = 0.0f;
    const float quiet = 1.0e-4f;
    // The derivative of tanh is 1 - tanh^2, giving about 0.993 here and an expected gain near
    // 0.894.
    const double slope = 0.3 + 0.7 * (1.0 - std::pow (std::tanh (0.1), 2.0)); // the curve's slope at rest
    EXPECT_NEAR (curve.process (quiet, bump) / quiet, 0.9 * slope, 1.0e-3);

    // One ceiling serves all three levels: 0.9 x (0.03 + 0.0467) = 0.069, where the 2 is tanh's
    // full span from -1 to 1.
    for (float loud : { 1.0f, 10.0f, 1000.0f })
        EXPECT_LT (std::abs (curve.process (loud, bump)), 0.9f * (0.3f / 10.0f + 0.7f * 2.0f / 30.0f) + 1.0e-6f) << loud;
}
