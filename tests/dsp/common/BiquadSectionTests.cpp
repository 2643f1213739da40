/*
 * Runs samples one at a time through a biquad whose history lives in a separate State, so one set
 * of coefficients can serve several signals. The tests check the gain of a peaking filter and its
 * recovery from a NaN.
 */
#include "dsp/common/BiquadSection.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>

TEST (BiquadSection, RunsTheCookbookResponse)
{
    constexpr double rate = 48000.0;
    const auto peak = BiquadSection::fromCookbook (CookbookBiquad::peaking (rate, 1000.0, 2.0, -12.0));
    auto tone = Signals::sine (1, 48000, 1000.0, rate);
    BiquadSection::State state;

    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, BiquadSection::process (peak, state, tone.getSample (0, i)));

    // Only the second half is measured, once the filter's onset has died away.
    EXPECT_NEAR (Measures::decibels (Measures::amplitudeAt (tone, 0, 24000, 24000, 1000.0, rate)), -12.0, 0.05);
}

TEST (BiquadSection, ANonFiniteOutputIsZeroAndClearsTheState)
{
    const auto peak = BiquadSection::fromCookbook (CookbookBiquad::peaking (48000.0, 100.0, 10.0, -20.0));
    const auto input = Signals::noise (9, 1, 600, 0.5f);
    BiquadSection::State state, fresh;

    for (int i = 0; i < 300; ++i)
        BiquadSection::process (peak, state, input.getSample (0, i));

    EXPECT_EQ (BiquadSection::process (peak, state, std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // Both states get the same input from here, so anything left in the used one would break the
    // exact equality.
    for (int i = 300; i < 600; ++i)
        ASSERT_EQ (BiquadSection::process (peak, state, input.getSample (0, i)), BiquadSection::process (peak, fresh, input.getSample (0, i)));
}
