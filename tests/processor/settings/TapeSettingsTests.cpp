/*
 * Checks the TapeSettings read from the fixture's cache at both range ends and at the defaults,
 * one table row for each.
 */
#include "processor/settings/TapeSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (TapeSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on, autoGainOn;
        int speed;
        float saturation, pushDb, tone, bias, bump, flutter, wow;
    };
    // pushDb stays in decibels, 0 to 18, and is not turned into a gain. Tone and bias run from -1
    // to 1 with 0 in the middle, and bump reaches 2. By default the speed is already at its top
    // choice, 2, and auto gain is on although the tape itself is off.
    const Case cases[] = { { Setting::minimum, false, false, 0, 0.0f, 0.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f },
                           { Setting::maximum, true, true, 2, 1.0f, 18.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f },
                           { Setting::byDefault, false, true, 2, 0.09f, 0.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.0f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = TapeSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.on, c.on);
        EXPECT_EQ (s.autoGainOn, c.autoGainOn);
        EXPECT_EQ (s.speed, c.speed);
        EXPECT_FLOAT_EQ (s.saturation, c.saturation);
        EXPECT_FLOAT_EQ (s.pushDb, c.pushDb);
        EXPECT_FLOAT_EQ (s.tone, c.tone);
        EXPECT_FLOAT_EQ (s.bias, c.bias);
        EXPECT_FLOAT_EQ (s.bump, c.bump);
        EXPECT_FLOAT_EQ (s.flutter, c.flutter);
        EXPECT_FLOAT_EQ (s.wow, c.wow);
    }
}
