#include "processor/settings/DynamicsSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (DynamicsSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on, autoGainOn;
    };
    const Case cases[] = { { Setting::minimum, false, false }, { Setting::maximum, true, true }, { Setting::byDefault, false, true } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = DynamicsSettings::read (parameters.cache);
        EXPECT_EQ (s.on, c.on) << (int) c.setting;
        EXPECT_EQ (s.autoGainOn, c.autoGainOn) << (int) c.setting;
    }
}
