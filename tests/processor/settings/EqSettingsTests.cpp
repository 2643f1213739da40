/*
 * Checks how EqSettings::read gathers the equaliser's cleanup, tone, colour and band settings from
 * the cached parameters. Expected results are whole EqSettings objects that start from the
 * struct's own defaults, with the differing fields assigned, and expectSettings compares them
 * field by field. This also ties the struct's defaults to those of the parameters. A last test
 * sets single parameters to show that the bands are read independently.
 */
#include "parameters/ParameterIds.h"
#include "processor/settings/EqSettings.h"
#include "support/RawParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
// Every band is compared with bands[0] of the expected object, so callers fill in that one only.
// This suits settings that are the same for all bands; the last test, where one band differs,
// makes its own checks.
void expectSettings (const EqSettings& s, const EqSettings& expected, const char* what)
{
    SCOPED_TRACE (what);
    constexpr float tolerance = 1.0e-3f;
    EXPECT_EQ (s.on, expected.on);
    EXPECT_EQ (s.autoGainOn, expected.autoGainOn);
    EXPECT_EQ (s.cleanupMode, expected.cleanupMode);
    EXPECT_NEAR (s.rangePosition, expected.rangePosition, tolerance);
    EXPECT_NEAR (s.cleanupTune, expected.cleanupTune, tolerance);
    EXPECT_NEAR (s.mudOffset, expected.mudOffset, tolerance);
    EXPECT_NEAR (s.boxOffset, expected.boxOffset, tolerance);
    EXPECT_NEAR (s.mud, expected.mud, tolerance);
    EXPECT_NEAR (s.box, expected.box, tolerance);
    EXPECT_NEAR (s.cleanupQ, expected.cleanupQ, tolerance);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (s.toneAmount[i], expected.toneAmount[i], tolerance) << i;
        EXPECT_NEAR (s.toneHz[i], expected.toneHz[i], 0.01f) << i;
        EXPECT_NEAR (s.toneQ[i], expected.toneQ[i], tolerance) << i;
        EXPECT_EQ (s.toneType[i], expected.toneType[i]) << i;
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (s.colourAmount[i], expected.colourAmount[i], tolerance) << i;
    EXPECT_EQ (s.colourCharacter, expected.colourCharacter);
    for (size_t i = 0; i < s.bands.size(); ++i)
    {
        EXPECT_EQ (s.bands[i].on, expected.bands[0].on) << i;
        // Near 20000 neighbouring floats lie about 0.002 apart, so the general tolerance of 0.001
        // would demand an exact match at the top of the range.
        EXPECT_NEAR (s.bands[i].freqHz, expected.bands[0].freqHz, 0.01f) << i;
        EXPECT_NEAR (s.bands[i].gainDb, expected.bands[0].gainDb, tolerance) << i;
        EXPECT_NEAR (s.bands[i].q, expected.bands[0].q, tolerance) << i;
        EXPECT_EQ (s.bands[i].type, expected.bands[0].type) << i;
    }
}
} // namespace

TEST (EqSettings, ReadsTheRangeEndsAndTheDefaults)
{
    using Setting = RawParameterFixture::Setting;

    // Fields not assigned here, such as the section switch and the colour amounts, are expected to
    // have the struct's default at the bottom of the ranges too.
    EqSettings bottom;
    bottom.autoGainOn = false;
    bottom.cleanupTune = -1.0f;
    bottom.mudOffset = bottom.boxOffset = -10.0f;
    bottom.cleanupQ = 0.4f;
    bottom.toneAmount = { -1.0f, -1.0f, -1.0f };
    bottom.toneHz = { 50.0f, 1000.0f, 6000.0f };
    bottom.toneQ = { 0.3f, 0.3f, 0.3f };
    bottom.toneType = { 0, 0, 0 };
    bottom.bands[0] = { false, 20.0f, -18.0f, 0.1f, 0 };

    // The top of the mode list is "Colour", not "Cleanup"; the top of the voice ranges is Wide.
    EqSettings top;
    // autoGainOn is left alone because its default already equals the maximum.
    top.on = true;
    top.rangePosition = 1.0f;
    top.cleanupTune = 1.0f;
    top.mudOffset = top.boxOffset = 10.0f;
    top.mud = top.box = 1.0f;
    top.cleanupQ = 3.5f;
    top.toneAmount = { 1.0f, 1.0f, 1.0f };
    top.toneHz = { 250.0f, 6000.0f, 16000.0f };
    top.toneQ = { 3.0f, 3.0f, 3.0f };
    top.toneType = { 4, 4, 4 };
    top.colourAmount = { 1.0f, 1.0f, 1.0f, 1.0f };
    top.colourCharacter = 1;
    top.bands[0] = { true, 20000.0f, 18.0f, 10.0f, 4 };

    EqSettings byDefault;       // Vocal, the tone bands at 105, 3000 and 10000 Hz, every band off at 1 kHz
    byDefault.toneQ[2] = 0.71f; // set through the host, the Air Q default of 0.707 lands on its 0.01 step

    RawParameterFixture parameters;
    parameters.setAll (Setting::minimum);
    expectSettings (EqSettings::read (parameters.cache), bottom, "minimum");
    parameters.setAll (Setting::maximum);
    expectSettings (EqSettings::read (parameters.cache), top, "maximum");
    parameters.setAll (Setting::byDefault);
    expectSettings (EqSettings::read (parameters.cache), byDefault, "default");
}

TEST (EqSettings, ReadsTheJobTheVoiceRangeAndEachBandOnItsOwn)
{
    RawParameterFixture parameters;
    parameters.setAll (RawParameterFixture::Setting::byDefault);
    parameters.set (ParameterIds::eqMode, 1.0f);
    parameters.set (ParameterIds::voiceRange, 2.0f);
    // The identifier counts from 1, so band 6 arrives in bands[5]. The joined string is a
    // temporary that lives until the end of the statement, which keeps the raw pointer valid
    // during the call.
    parameters.set ((juce::String (ParameterIds::peqGainPrefix) + "6").toRawUTF8(), -7.5f);
    parameters.set ((juce::String (ParameterIds::peqTypePrefix) + "6").toRawUTF8(), 3.0f);

    const auto s = EqSettings::read (parameters.cache);
    EXPECT_TRUE (s.cleanupMode);
    // The voice range is spread evenly over 0 to 1: choice 2 gives 2/3, and the top choice gives
    // 1, as the maximum case expects.
    EXPECT_NEAR (s.rangePosition, 2.0f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (s.bands[5].gainDb, -7.5f, 1.0e-3f);
    EXPECT_EQ (s.bands[5].type, 3);
    // The neighbours must keep their defaults; a band index off by one would show up here.
    EXPECT_EQ (s.bands[4].gainDb, 0.0f);
    EXPECT_EQ (s.bands[6].type, 0);
}
