#include "processor/settings/SuiteSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (SuiteSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool effectOn, harmonyOn;
        std::array<int, 3> voices;
        float harmonyMix;
        bool characterOn;
        float shift, pitch, monster, drive, characterMix;
    };
    const Case cases[] = { { Setting::minimum, false, false, { 0, 0, 0 }, 0.0f, false, -1.0f, -12.0f, -1.0f, 0.0f, 0.0f },
                           { Setting::maximum, true, true, { 7, 7, 7 }, 1.0f, true, 1.0f, 12.0f, 1.0f, 1.0f, 1.0f },
                           { Setting::byDefault, false, false, { 4, 0, 0 }, 0.5f, false, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f } };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = SuiteSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.effectOn, c.effectOn);
        EXPECT_EQ (s.harmonyOn, c.harmonyOn);
        EXPECT_EQ (s.harmonyVoices, c.voices);
        EXPECT_FLOAT_EQ (s.harmonyMix, c.harmonyMix);
        EXPECT_EQ (s.characterOn, c.characterOn);
        EXPECT_FLOAT_EQ (s.characterShift, c.shift);
        EXPECT_FLOAT_EQ (s.characterPitch, c.pitch);
        EXPECT_FLOAT_EQ (s.characterMonster, c.monster);
        EXPECT_FLOAT_EQ (s.characterDrive, c.drive);
        EXPECT_FLOAT_EQ (s.characterMix, c.characterMix);
    }
}
