#include "support/LoudnessRange.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (LoudnessRange, ReadsTheStepsOfTheLoudnessRangeReferenceSignals)
{
    // EBU Tech 3342's first reference signals: a 1 kHz stereo tone, 20 s at one level and then 20 s at another; the
    // range is the step, within 1 LU. A steady tone has none.
    struct Case
    {
        float firstDb, secondDb;
        double rangeLu;
    };
    constexpr double rate = 48000.0;
    const int twentySeconds = (int) (20.0 * rate);
    for (const auto& c : { Case { -20.0f, -30.0f, 10.0 }, Case { -20.0f, -15.0f, 5.0 }, Case { -23.0f, -23.0f, 0.0 } })
    {
        auto take = Signals::sine (2, 2 * twentySeconds, 1000.0, rate, juce::Decibels::decibelsToGain (c.firstDb));
        take.applyGain (twentySeconds, twentySeconds, juce::Decibels::decibelsToGain (c.secondDb - c.firstDb));
        EXPECT_NEAR (LoudnessRange::lu (take, rate), c.rangeLu, 1.0) << c.firstDb << " then " << c.secondDb << " dBFS";
    }
}
