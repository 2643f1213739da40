/*
 * Checks the conversion between decibels and linear gain in both directions, in float and double,
 * with silence at the bottom of the scale.
 */
#include "dsp/common/DecibelGain.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DecibelGain, MinusOneHundredDecibelsAndBelowIsSilence)
{
    struct Case
    {
        float decibels, gain;
    };
    const Case cases[] = { { 0.0f, 1.0f }, { -6.0f, 0.5011872f }, { 6.0f, 1.9952623f }, { -99.9f, 1.0115795e-5f }, { -100.0f, 0.0f }, { -100.1f, 0.0f }, { -1000.0f, 0.0f } };
    for (const auto& c : cases)
    {
        // The tolerance scales with the gain, so for silence it is 0 and the result must be
        // exactly 0.
        EXPECT_NEAR (DecibelGain::toGain (c.decibels), c.gain, c.gain * 1.0e-6f) << c.decibels << " dB";
        EXPECT_NEAR (DecibelGain::toGain ((double) c.decibels), (double) c.gain, c.gain * 1.0e-6) << c.decibels << " dB";
    }
}

TEST (DecibelGain, GainsReadAsDecibelsAboveTheirFloor)
{
    EXPECT_FLOAT_EQ (DecibelGain::fromGain (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (DecibelGain::fromGain (0.5f), -6.0206f);
    EXPECT_FLOAT_EQ (DecibelGain::fromGain (2.0f), 6.0206f);
    EXPECT_EQ (DecibelGain::fromGain (0.0f), -100.0f);
    EXPECT_EQ (DecibelGain::fromGain (-1.0f), -100.0f);
    EXPECT_EQ (DecibelGain::fromGain (1.0e-9f), -100.0f);
    // A gain of 0.001 is -60 dB, below the floor given here, so the floor is returned. NaN reads
    // as the floor too.
    EXPECT_EQ (DecibelGain::fromGain (1.0e-3f, -48.0f), -48.0f);
    EXPECT_EQ (DecibelGain::fromGain (std::nan (""), -80.0), -80.0);
}
