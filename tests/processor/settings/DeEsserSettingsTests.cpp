/*
 * Checks how DeEsserSettings::read fills the switch, the placement, the delta flag and the stage's
 * controls from the cached parameters. The first test goes through the parameters, whose ranges
 * already bound the values. The second writes to the cache's atomics directly, which skips those
 * ranges, so only the limits in the reader itself can produce the expected results.
 */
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
        DeEsserProcessor::Parameters controls;
    };
    const Case cases[] = {
        { Setting::minimum, false, 0, false, { 0.0f, 2000.0f, 0.0f, 0.0f, 20.0f } },
        { Setting::maximum, true, 1, true, { 1.0f, 12000.0f, 1.0f, 1.0f, 250.0f } },
        { Setting::byDefault, false, 1, false, { 0.25f, 6500.0f, 0.62f, 0.5f, 90.0f } },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = DeEsserSettings::read (parameters.cache);
        EXPECT_EQ (s.on, c.on) << (int) c.setting;
        EXPECT_EQ (s.placement, c.placement) << (int) c.setting;
        EXPECT_EQ (s.delta, c.delta) << (int) c.setting;
        // The values have been through the normalised 0 to 1 form and back, so each is compared
        // with a tolerance that suits its unit, up to 0.5 Hz for the frequency.
        EXPECT_NEAR (s.controls.amount, c.controls.amount, 1.0e-4f) << (int) c.setting;
        EXPECT_NEAR (s.controls.frequencyHz, c.controls.frequencyHz, 0.5f) << (int) c.setting;
        EXPECT_NEAR (s.controls.width, c.controls.width, 1.0e-4f) << (int) c.setting;
        EXPECT_NEAR (s.controls.sensitivity, c.controls.sensitivity, 1.0e-4f) << (int) c.setting;
        EXPECT_NEAR (s.controls.releaseMs, c.controls.releaseMs, 0.01f) << (int) c.setting;
    }
}

TEST (DeEsserSettings, HoldsRawValuesOutsideTheRangesWithinTheLimits)
{
    // The slots hold whatever was stored in them; the reader keeps the stage within its limits.
    struct Case
    {
        // Pointers to members let one loop serve all the cases: slot picks the atomic to write and
        // control the field in which the result must appear.
        std::atomic<float>* RawParamCache::*slot;
        float raw;
        float DeEsserProcessor::Parameters::*control;
        float expected;
    };
    const Case cases[] = {
        { &RawParamCache::deesserFreqHz, 1000.0f, &DeEsserProcessor::Parameters::frequencyHz, 2000.0f },
        { &RawParamCache::deesserFreqHz, 15000.0f, &DeEsserProcessor::Parameters::frequencyHz, 12000.0f },
        { &RawParamCache::deesserReleaseMs, 5.0f, &DeEsserProcessor::Parameters::releaseMs, 20.0f },
        { &RawParamCache::deesserReleaseMs, 400.0f, &DeEsserProcessor::Parameters::releaseMs, 250.0f },
        { &RawParamCache::deesserAmount, -0.5f, &DeEsserProcessor::Parameters::amount, 0.0f },
        { &RawParamCache::deesserAmount, 1.5f, &DeEsserProcessor::Parameters::amount, 1.0f },
        { &RawParamCache::deesserWidth, 2.0f, &DeEsserProcessor::Parameters::width, 1.0f },
        { &RawParamCache::deesserSens, -1.0f, &DeEsserProcessor::Parameters::sensitivity, 0.0f },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        // Puts back what the previous case stored, so that only one slot is out of range at a
        // time.
        parameters.setAll (RawParameterFixture::Setting::byDefault);
        (parameters.cache.*c.slot)->store (c.raw);
        // Exact equality works here because a value held at a limit is the limit itself: 1000 Hz
        // must read as 2000, 15000 Hz as 12000.
        EXPECT_EQ (DeEsserSettings::read (parameters.cache).controls.*c.control, c.expected) << c.raw;
    }
}
