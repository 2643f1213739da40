#include "processor/settings/DeEsserSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (DeEsserSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on;
        int placement;
        bool delta;
    };
    const Case cases[] = { { Setting::minimum, false, 0, false }, { Setting::maximum, true, 1, true }, { Setting::byDefault, false, 1, false } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = DeEsserSettings::read (parameters.cache);
        EXPECT_EQ (s.on, c.on) << (int) c.setting;
        EXPECT_EQ (s.placement, c.placement) << (int) c.setting;
        EXPECT_EQ (s.delta, c.delta) << (int) c.setting;
    }
}
