/*
 * Puts the parameter fixture at its minimum, maximum and default settings in turn and checks the
 * GlobalSettings read back from its cache.
 */
#include "processor/settings/GlobalSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (GlobalSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        int mode;
        bool bypass, meterInput;
        int oversamplingFactor;
    };
    // meterInput runs opposite to bypass: true at the lower end and false at the upper. The
    // oversampling factor goes from 1 to 2, so it is 1 and not 0 at the minimum.
    const Case cases[] = { { Setting::minimum, 0, false, true, 1 },
                           { Setting::maximum, 1, true, false, 2 },
                           { Setting::byDefault, 1, false, false, 2 } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = GlobalSettings::read (parameters.cache);
        EXPECT_EQ (s.mode, c.mode) << (int) c.setting;
        EXPECT_EQ (s.bypass, c.bypass) << (int) c.setting;
        EXPECT_EQ (s.meterInput, c.meterInput) << (int) c.setting;
        EXPECT_EQ (s.oversamplingFactor, c.oversamplingFactor) << (int) c.setting;
    }
}
