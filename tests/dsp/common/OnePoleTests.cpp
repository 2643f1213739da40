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
