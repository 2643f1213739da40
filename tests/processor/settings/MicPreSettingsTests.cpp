/*
 * Checks the MicPreSettings read from the fixture's cache at both range ends and at the defaults.
 */
#include "processor/settings/MicPreSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (MicPreSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on, autoGainOn;
        int type, mode;
        float drive, mix;
    };
    // Only the default row tells neighbouring fields apart: on and autoGainOn, type and mode, and
    // drive and mix are equal within each pair at both ends, so a swapped pair would show up in
    // the third row alone.
    const Case cases[] = { { Setting::minimum, false, false, 0, 0, 0.0f, 0.0f },
                           { Setting::maximum, true, true, 2, 2, 1.0f, 1.0f },
                           { Setting::byDefault, false, true, 0, 1, 0.0f, 1.0f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = MicPreSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.on, c.on);
        EXPECT_EQ (s.autoGainOn, c.autoGainOn);
        EXPECT_EQ (s.type, c.type);
        EXPECT_EQ (s.mode, c.mode);
        EXPECT_FLOAT_EQ (s.drive, c.drive);
        EXPECT_FLOAT_EQ (s.mix, c.mix);
    }
}
