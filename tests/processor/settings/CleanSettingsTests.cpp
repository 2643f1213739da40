/*
 * Checks how CleanSettings::read turns the cached raw parameters into the settings of the Clean
 * section. The first test sets all parameters to their minimum, maximum or default and compares
 * every field, including the two times that are held within narrower limits than their parameters.
 * The second looks at the wanted flags, which depend on both the section switch and the tool's own
 * amount.
 */
#include "parameters/ParameterIds.h"
#include "processor/settings/CleanSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

TEST (CleanSettings, ReadsTheRangeEndsAndDefaults)
{
    using Setting = RawParameterFixture::Setting;
    struct Case
    {
        Setting setting;
        // One flag stands for all five tools, because in these three cases they are either all
        // wanted or all not.
        bool on, toolsWanted;
        float gateAmount;
        bool gateAuto;
        float gateAttackMs, gateReleaseMs, deroomAmount, deroomTailMs, deroomPresence, denoiseAmount, denoiseSmoothMs,
            denoisePresence, clickSensitivity, debreathAmount, debreathSensitivity;
        bool classifier;
    };
    // The de-room tail (0 ... 500 ms) and the de-noise smoothing (0 ... 200 ms) are held within 30 ... 400 and 10 ... 150.
    const Case cases[] = {
        { Setting::minimum, false, false, 0.0f, false, 0.1f, 20.0f, 0.0f, 30.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, false },
        { Setting::maximum, true, true, 1.0f, true, 25.0f, 400.0f, 1.0f, 400.0f, 1.0f, 1.0f, 150.0f, 1.0f, 1.0f, 1.0f, 1.0f, true },
        { Setting::byDefault, false, false, 0.0f, true, 1.5f, 120.0f, 0.0f, 120.0f, 0.0f, 0.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0.5f, true },
    };

    RawParameterFixture parameters;
    for (const auto& c : cases)
    {
        parameters.setAll (c.setting);
        const auto s = CleanSettings::read (parameters.cache);
        // Adds the number of the setting to each failure below, which would otherwise not tell
        // which row it came from.
        SCOPED_TRACE ((int) c.setting);
        EXPECT_EQ (s.on, c.on);
        for (const bool wanted : { s.gateWanted, s.deroomWanted, s.denoiseWanted, s.declickWanted, s.debreathWanted })
            EXPECT_EQ (wanted, c.toolsWanted);
        EXPECT_FLOAT_EQ (s.gateAmount, c.gateAmount);
        EXPECT_EQ (s.gateAuto, c.gateAuto);
        EXPECT_FLOAT_EQ (s.gateAttackMs, c.gateAttackMs);
        EXPECT_FLOAT_EQ (s.gateReleaseMs, c.gateReleaseMs);
        EXPECT_FLOAT_EQ (s.deroomAmount, c.deroomAmount);
        EXPECT_FLOAT_EQ (s.deroomTailMs, c.deroomTailMs);
        EXPECT_FLOAT_EQ (s.deroomPresence, c.deroomPresence);
        EXPECT_FLOAT_EQ (s.denoiseAmount, c.denoiseAmount);
        EXPECT_FLOAT_EQ (s.denoiseSmoothMs, c.denoiseSmoothMs);
        EXPECT_FLOAT_EQ (s.denoisePresence, c.denoisePresence);
        EXPECT_FLOAT_EQ (s.clickSensitivity, c.clickSensitivity);
        EXPECT_FLOAT_EQ (s.debreathAmount, c.debreathAmount);
        EXPECT_FLOAT_EQ (s.debreathSensitivity, c.debreathSensitivity);
        EXPECT_EQ (s.debreathClassifier, c.classifier);
    }
}

TEST (CleanSettings, AToolIsWantedAboveItsThresholdWhileCleanIsOn)
{
    RawParameterFixture parameters;
    parameters.set (ParameterIds::cleanOn, 1.0f);
    // The two amounts sit on either side of the limit: 0.001 itself does not count, 0.0011 does.
    parameters.set (ParameterIds::cleanGateAmount, 0.001f);
    parameters.set (ParameterIds::cleanDeroomAmount, 0.0011f);
    auto s = CleanSettings::read (parameters.cache);
    EXPECT_FALSE (s.gateWanted) << "0.001 is not above the threshold";
    EXPECT_TRUE (s.deroomWanted);

    // The de-room amount stays at 0.0011, so the switch alone accounts for the change.
    parameters.set (ParameterIds::cleanOn, 0.0f);
    s = CleanSettings::read (parameters.cache);
    EXPECT_FALSE (s.deroomWanted) << "the section switch decides first";
}
