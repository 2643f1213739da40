/*
 * Checks SuiteSettings::read against tables of expected values at the range ends and the defaults.
 * The fixture sets the parameters, read collects them from its cache, and the result is compared
 * field by field. The fields are split over two tests: the first covers the effect switch, harmony
 * and character, the second the delay and reverb, whose values arrive in the parameter structs of
 * VocalDelay and VocalReverb.
 */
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
        std::array<float, 3> levels;
        bool scaleAware;
        float harmonyMix, harmonyWidth;
        bool characterOn;
        float shift, pitch, monster, drive, characterMix;
    };
    // Rows are filled by position, so a new field in Case needs its value at the same place in
    // each row. The three voices share their range, 0 to 7, but not their defaults: 4, 0, 0 with
    // levels 0.8, 0.6, 0.5, so the default row shows whether they are read in the right order.
    const Case cases[] = {
        { Setting::minimum, false, false, { 0, 0, 0 }, { 0, 0, 0 }, false, 0.0f, 0.0f, false, -1.0f, -12.0f, -1.0f, 0.0f, 0.0f },
        { Setting::maximum, true, true, { 7, 7, 7 }, { 1, 1, 1 }, true, 1.0f, 1.0f, true, 1.0f, 12.0f, 1.0f, 1.0f, 1.0f },
        { Setting::byDefault, false, false, { 4, 0, 0 }, { 0.8f, 0.6f, 0.5f }, true, 0.5f, 0.6f, false, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = SuiteSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.effectOn, c.effectOn);
        EXPECT_EQ (s.harmonyOn, c.harmonyOn);
        EXPECT_EQ (s.harmonyVoices, c.voices);
        // The voices are whole numbers and compare as one array; the levels need a float
        // tolerance, which works on one value at a time. The message counts levels from 1.
        for (size_t v = 0; v < 3; ++v)
            EXPECT_FLOAT_EQ (s.harmonyLevels[v], c.levels[v]) << "level " << v + 1;
        EXPECT_EQ (s.harmonyScaleAware, c.scaleAware);
        EXPECT_FLOAT_EQ (s.harmonyMix, c.harmonyMix);
        EXPECT_FLOAT_EQ (s.harmonyWidth, c.harmonyWidth);
        EXPECT_EQ (s.characterOn, c.characterOn);
        EXPECT_FLOAT_EQ (s.characterShift, c.shift);
        EXPECT_FLOAT_EQ (s.characterPitch, c.pitch);
        EXPECT_FLOAT_EQ (s.characterMonster, c.monster);
        EXPECT_FLOAT_EQ (s.characterDrive, c.drive);
        EXPECT_FLOAT_EQ (s.characterMix, c.characterMix);
    }
}

TEST (SuiteSettings, ReadsTheDelayAndReverbRows)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        bool delayOn;
        VocalDelay::Params delay;
        bool reverbOn;
        VocalReverb::Params reverb;
    };
    // The inner braces fill Params in its declaration order, so reordering its members changes
    // what these rows mean. Delay feedback stops at 0.95 rather than 1, and the reverb mode
    // defaults to 1, not to the first choice.
    const Case cases[] = {
        { Setting::minimum, false, { false, 0, 10.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, false, { 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { Setting::maximum, true, { true, 3, 1000.0f, 5, 0.95f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, true, { 3, 1.0f, 150.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { Setting::byDefault, false, { false, 0, 300.0f, 2, 0.35f, 0.5f, 0.0f, 0.0f, 0.0f, 0.3f }, false, { 1, 0.5f, 20.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.25f } },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = SuiteSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.delayOn, c.delayOn);
        EXPECT_EQ (s.delay.sync, c.delay.sync);
        EXPECT_EQ (s.delay.mode, c.delay.mode);
        // An absolute tolerance of 0.001 ms, wider at 1000 ms than the four float steps (about
        // 0.00024) that EXPECT_FLOAT_EQ would allow.
        EXPECT_NEAR (s.delay.timeMs, c.delay.timeMs, 1.0e-3);
        EXPECT_EQ (s.delay.division, c.delay.division);
        EXPECT_FLOAT_EQ (s.delay.feedback, c.delay.feedback);
        EXPECT_FLOAT_EQ (s.delay.tone, c.delay.tone);
        EXPECT_FLOAT_EQ (s.delay.saturation, c.delay.saturation);
        EXPECT_FLOAT_EQ (s.delay.duck, c.delay.duck);
        EXPECT_FLOAT_EQ (s.delay.width, c.delay.width);
        EXPECT_FLOAT_EQ (s.delay.mix, c.delay.mix);
        EXPECT_EQ (s.reverbOn, c.reverbOn);
        EXPECT_EQ (s.reverb.mode, c.reverb.mode);
        EXPECT_FLOAT_EQ (s.reverb.size, c.reverb.size);
        EXPECT_FLOAT_EQ (s.reverb.predelayMs, c.reverb.predelayMs);
        EXPECT_FLOAT_EQ (s.reverb.tone, c.reverb.tone);
        EXPECT_FLOAT_EQ (s.reverb.saturation, c.reverb.saturation);
        EXPECT_FLOAT_EQ (s.reverb.duck, c.reverb.duck);
        EXPECT_FLOAT_EQ (s.reverb.width, c.reverb.width);
        EXPECT_FLOAT_EQ (s.reverb.mix, c.reverb.mix);
    }
}
