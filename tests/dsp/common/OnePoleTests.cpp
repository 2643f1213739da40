#include "dsp/common/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (OnePole, CoefficientsFollowTheirTimeConstantAtTheGivenRate)
{
    // After t x rate samples a decaying state has fallen to 1/e; the increment form is its complement.
    const double rate = 48000.0, seconds = 0.008;
    const auto decay = OnePole::decay (seconds, rate);
    EXPECT_NEAR (std::pow ((double) decay, seconds * rate), std::exp (-1.0), 1.0e-4);
    EXPECT_NEAR (OnePole::increment (seconds, rate), 1.0f - decay, 1.0e-7f);

    // A block of n samples decays as n single samples do, and twice the rate needs twice the samples.
    EXPECT_NEAR (OnePole::blockDecay (512, seconds, rate), std::pow ((double) decay, 512.0), 1.0e-5);
    EXPECT_FLOAT_EQ (OnePole::blockDecay (1024, seconds, 2.0 * rate), OnePole::blockDecay (512, seconds, rate));
    EXPECT_EQ (OnePole::blockDecay (0, seconds, rate), 1.0f);
}

TEST (OnePole, ACornerIncrementPassesItsCornerAtMinusThreeDecibels)
{
    // The steady gain of state += (x - state) c for a sine at the corner, well below Nyquist.
    const double rate = 48000.0, hz = 1000.0;
    const double c = OnePole::cornerIncrement (hz, rate);
    const double w = 6.2832 * hz / rate;
    const double gain = c / std::sqrt (1.0 + (1.0 - c) * (1.0 - c) - 2.0 * (1.0 - c) * std::cos (w));
    EXPECT_NEAR (20.0 * std::log10 (gain), -3.01, 0.02);
    EXPECT_NEAR (OnePole::cornerIncrement (hz, rate), 1.0 - std::exp (-6.2832 * hz / rate), 1.0e-7);
}
