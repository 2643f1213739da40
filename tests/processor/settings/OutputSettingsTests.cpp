/*
 * Checks how OutputSettings::read turns raw parameter values into gains, switches and limiter
 * figures. The first test moves the whole fixture to its range ends and defaults. The second
 * writes straight into the cache's values to reach numbers beyond those ranges, and expects them
 * to be limited on reading.
 */
#include "parameters/ParameterIds.h"
#include "processor/settings/OutputSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (OutputSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        float outputGain, pushGain;
        bool outputOn, limiterOn;
        float ceilingDb, releaseMs, lookaheadMs;
    };
    // Both gains are linear: the output gain spans -24 to +24 dB, the push gain -9 to +9 dB, as
    // 10^(-9/20) = 0.3548134. The limiter's ceiling stays in decibels.
    const Case cases[] = { { Setting::minimum, 0.0630957f, 0.3548134f, false, false, -12.0f, 20.0f, 0.0f },
                           { Setting::maximum, 15.848932f, 2.8183830f, true, true, 0.0f, 500.0f, 5.0f },
                           { Setting::byDefault, 1.0f, 1.0f, true, true, -1.0f, 100.0f, 2.0f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = OutputSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_FLOAT_EQ (s.outputGain, c.outputGain);
        EXPECT_FLOAT_EQ (s.pushGain, c.pushGain);
        EXPECT_EQ (s.outputOn, c.outputOn);
        EXPECT_EQ (s.limiterOn, c.limiterOn);
        EXPECT_FLOAT_EQ (s.limiterCeilingDb, c.ceilingDb);
        EXPECT_FLOAT_EQ (s.limiterReleaseMs, c.releaseMs);
        EXPECT_FLOAT_EQ (s.limiterLookaheadMs, c.lookaheadMs);
    }
}

TEST (OutputSettings, OutOfRangeRawValuesAreHeldWithinTheirLimits)
{
    // Values the catalogue cannot hold still read safely: the push gain keeps within 0.01 ... 100.
    RawParameterFixture parameters;
    parameters.cache.outputLoudness->store (-1000.0f);
    parameters.cache.limiterLookaheadMs->store (9.0f);
    parameters.cache.limiterCeilingDb->store (3.0f);
    auto s = OutputSettings::read (parameters.cache);
    // -1000 dB would come out as a gain of 0, so the floor of 0.01 (-40 dB) is what shows here.
    EXPECT_FLOAT_EQ (s.pushGain, 0.01f);
    EXPECT_FLOAT_EQ (s.limiterLookaheadMs, 5.0f);
    EXPECT_FLOAT_EQ (s.limiterCeilingDb, 0.0f);

    parameters.cache.outputLoudness->store (60.0f);
    parameters.cache.outputGainDb->store (-100.0f);
    s = OutputSettings::read (parameters.cache);
    // 60 dB is a gain of 1000, held to 100. The output gain has no such floor and does reach 0.
    EXPECT_FLOAT_EQ (s.pushGain, 100.0f);
    EXPECT_EQ (s.outputGain, 0.0f) << "-100 dB is silence";
}
