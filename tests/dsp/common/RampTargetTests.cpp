#include "dsp/common/RampTarget.h"

#include <gtest/gtest.h>

TEST (RampTarget, ATargetWithinOneFloatStepIsIgnoredAndAnyOtherRestartsTheRamp)
{
    struct Case
    {
        float present, next;
        bool restarts;
    };
    const Case cases[] = { { -6.0f, std::nextafter (-6.0f, 0.0f), false }, // a step of a negative target, too
                           { 12.0f, std::nextafter (12.0f, 13.0f), false },
                           { 0.0f, 1.0e-39f, false }, // below the smallest normal float
                           { -6.0f, -6.001f, true },
                           { 0.0f, 1.0e-6f, true } };

    for (const auto& c : cases)
    {
        juce::SmoothedValue<float> ramp;
        ramp.reset (100);
        ramp.setCurrentAndTargetValue (0.5f);
        ramp.setTargetValue (c.present);
        ramp.skip (40); // 40 of 100 steps toward the present target

        setRampTarget (ramp, c.next);
        ramp.skip (60);
        EXPECT_EQ (ramp.isSmoothing(), c.restarts) << c.present << " -> " << c.next; // a restart needs 100 steps again
    }
}
