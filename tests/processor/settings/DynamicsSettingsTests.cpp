/*
 * Checks how DynamicsSettings::read derives the two compressor stages, peak and level, from the
 * cached parameters. One test compares all fields at the minimum, maximum and default of the
 * ranges. The other moves both amounts across the point where a stage becomes active.
 */
#include "parameters/ParameterIds.h"
#include "processor/settings/DynamicsSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (DynamicsSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        // At the default both amounts are 0, so neither stage is active although the mix is 1.
        bool on, autoGainOn, peakActive, levelActive, peakFirst;
        int style;
        float peak, level, mix, peakRatio, levelRatio, peakAttackMs, peakReleaseMs, levelAttackMs, levelReleaseMs;
    };
    const Case cases[] = {
        { Setting::minimum, false, false, false, false, false, 0, 0.0f, 0.0f, 0.0f, 4.0f, 2.0f, 0.02f, 50.0f, 8.0f, 500.0f },
        { Setting::maximum, true, true, true, true, true, 2, 1.0f, 1.0f, 1.0f, 20.0f, 5.0f, 0.8f, 1100.0f, 80.0f, 6000.0f },
        { Setting::byDefault, false, true, false, false, true, 1, 0.0f, 0.0f, 1.0f, 8.0f, 3.5f, 0.08f, 120.0f, 10.0f, 1500.0f },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = DynamicsSettings::read (parameters.cache);
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.on, c.on);
        EXPECT_EQ (s.autoGainOn, c.autoGainOn);
        EXPECT_EQ (s.peakActive, c.peakActive);
        EXPECT_EQ (s.levelActive, c.levelActive);
        EXPECT_EQ (s.peakFirst, c.peakFirst);
        EXPECT_EQ (s.style, c.style);
        EXPECT_FLOAT_EQ (s.peak, c.peak);
        EXPECT_FLOAT_EQ (s.level, c.level);
        EXPECT_FLOAT_EQ (s.mix, c.mix);
        EXPECT_FLOAT_EQ (s.peakRatio, c.peakRatio);
        EXPECT_FLOAT_EQ (s.levelRatio, c.levelRatio);
        // The attack times go down to 0.02 ms, so they are compared with a small absolute
        // tolerance.
        EXPECT_NEAR (s.peakAttackMs, c.peakAttackMs, 1.0e-5f);
        EXPECT_FLOAT_EQ (s.peakReleaseMs, c.peakReleaseMs);
        EXPECT_NEAR (s.levelAttackMs, c.levelAttackMs, 1.0e-5f);
        EXPECT_FLOAT_EQ (s.levelReleaseMs, c.levelReleaseMs);
    }
}

TEST (DynamicsSettings, AStageIsActiveOnlyAboveAThousandthOfItsAmount)
{
    RawParameterFixture parameters;
    // The limit is 0.001, so 0.0005 leaves a stage off and 0.002 turns it on. Both stages get the
    // same amount and must agree.
    for (const auto [amount, active] : { std::pair { 0.0f, false }, { 0.0005f, false }, { 0.002f, true }, { 0.3f, true } })
    {
        parameters.set (ParameterIds::peak, amount);
        parameters.set (ParameterIds::level, amount);
        const auto s = DynamicsSettings::read (parameters.cache);
        EXPECT_EQ (s.peakActive, active) << amount;
        EXPECT_EQ (s.levelActive, active) << amount;
        // An inactive stage still reports its amount. The tolerance is far below 0.0005, so a
        // reader that returned 0 there would fail.
        EXPECT_NEAR (s.peak, amount, 1.0e-6f);
    }
}
