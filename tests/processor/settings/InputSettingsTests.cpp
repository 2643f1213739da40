/*
 * Drives the parameter fixture to both range ends and the defaults, and compares the InputSettings
 * read from its cache with a table of expected values.
 */
#include "processor/settings/InputSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (InputSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool enabled;
        float gain;
        bool mono, invert, highPassOn;
        float highPassHz;
        bool lowPassOn;
        float lowPassHz;
    };
    // The gains are linear, converted from decibels: 10^(-24/20) = 0.0630957, 10^(24/20) =
    // 15.848932, and 0 dB gives 1. The low-pass default sits at the top of its range, 20000 Hz,
    // while the high-pass default of 80 Hz lies inside 20 to 200.
    const Case cases[] = { { Setting::minimum, false, 0.0630957f, false, false, false, 20.0f, false, 2000.0f },
                           { Setting::maximum, true, 15.848932f, true, true, true, 200.0f, true, 20000.0f },
                           { Setting::byDefault, true, 1.0f, false, false, false, 80.0f, false, 20000.0f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = InputSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.enabled, c.enabled);
        EXPECT_FLOAT_EQ (s.gain, c.gain);
        EXPECT_EQ (s.mono, c.mono);
        EXPECT_EQ (s.invertPolarity, c.invert);
        EXPECT_EQ (s.highPassOn, c.highPassOn);
        EXPECT_FLOAT_EQ (s.highPassHz, c.highPassHz);
        EXPECT_EQ (s.lowPassOn, c.lowPassOn);
        EXPECT_FLOAT_EQ (s.lowPassHz, c.lowPassHz);
    }
}
