#include "parameters/ParameterIds.h"
#include "processor/settings/EqSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (EqSettings, ReadsTheRangeEndsDefaultsAndTheCleanupMode)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on, autoGainOn, cleanupMode;
    };
    // The top of the mode list is "Colour", not "Cleanup".
    const Case cases[] = { { Setting::minimum, false, false, false },
                           { Setting::maximum, true, true, false },
                           { Setting::byDefault, false, true, false } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = EqSettings::read (parameters.cache);
        EXPECT_EQ (s.on, c.on) << (int) c.setting;
        EXPECT_EQ (s.autoGainOn, c.autoGainOn) << (int) c.setting;
        EXPECT_EQ (s.cleanupMode, c.cleanupMode) << (int) c.setting;
    }

    parameters.set (ParameterIds::eqMode, 1.0f);
    EXPECT_TRUE (EqSettings::read (parameters.cache).cleanupMode);
}
