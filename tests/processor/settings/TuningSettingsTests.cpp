/*
 * Checks the TuningSettings read from the fixture's cache at both range ends and at the defaults.
 * The key and scale come back twice, as the values in use and as the ones chosen by hand, and the
 * table states both.
 */
#include "processor/settings/TuningSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (TuningSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool on;
        int mode, key;
        bool autoKey;
        int scale;
        float amount, attack, smoothing, humanize, formant, range, release;
        int manualKey, manualScale;
    };
    // "Auto" is the top of the key list: the key in use is held at B while the chosen key stays 12.
    const Case cases[] = {
        { Setting::minimum, false, 0, 0, false, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0 },
        { Setting::maximum, true, 2, 11, true, 10, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 24.0f, 1.0f, 12, 10 },
        { Setting::byDefault, false, 0, 11, true, 0, 0.6f, 0.25f, 0.55f, 0.35f, 0.5f, 12.0f, 0.5f, 12, 0 },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = TuningSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.on, c.on);
        EXPECT_EQ (s.mode, c.mode);
        // A chosen key of 12 gives key 11 with autoKey true, while a chosen key of 0 gives key 0
        // with autoKey false. Code that uses key as a note therefore stays within 0 to 11.
        EXPECT_EQ (s.key, c.key);
        EXPECT_EQ (s.autoKey, c.autoKey);
        EXPECT_EQ (s.scale, c.scale);
        EXPECT_FLOAT_EQ (s.amount, c.amount);
        EXPECT_FLOAT_EQ (s.attack, c.attack);
        EXPECT_FLOAT_EQ (s.smoothing, c.smoothing);
        EXPECT_FLOAT_EQ (s.humanize, c.humanize);
        EXPECT_FLOAT_EQ (s.formant, c.formant);
        EXPECT_FLOAT_EQ (s.range, c.range);
        EXPECT_FLOAT_EQ (s.release, c.release);
        // This one keeps the 12, so the choice of "Auto" is not lost. The scale needs no such
        // limit: it equals manualScale in each row.
        EXPECT_EQ (s.manualKey, c.manualKey);
        EXPECT_EQ (s.manualScale, c.manualScale);
    }
}
