/*
 * Pins the colour values that the rest of the interface draws with, so that a change of shade has
 * to be made knowingly in two places. One test reads the light theme and the header palette into a
 * single table of name, actual colour and expected ARGB value, and one loop compares them. The few
 * theme settings that are not colours follow at the end.
 */
#include <gtest/gtest.h>

#include "ui/theme/HeaderLook.h"
#include "ui/theme/Theme.h"

TEST (ThemeValues, TheLightThemeAndTheHeaderPaletteHoldTheirColours)
{
    const auto theme = cvtheme::Theme::light();
    // Seven shades stand here twice, once from the theme and once from HeaderLook: accentAlt and
    // HeaderLook::accentOrange are both 0xfff08530, for example. Nothing compares the two sources
    // directly, so when such a shade changes, both rows have to change with it.
    const std::tuple<const char*, juce::Colour, juce::uint32> colours[] = {
        { "metalTop", theme.metalTop, 0xffe2e4e6 },
        { "metalBottom", theme.metalBottom, 0xffc0c2c5 },
        { "outline", theme.outline, 0xff282a2c },
        { "ink", theme.ink, 0xff181a1c },
        { "inkSoft", theme.inkSoft, 0xff505255 },
        { "accent", theme.accent, 0xff00a896 },
        { "accentAlt", theme.accentAlt, 0xfff08530 },
        { "knobFaceTop", theme.knobFaceTop, 0xfff5f6f8 },
        { "knobFaceBottom", theme.knobFaceBottom, 0xffaeb3ba },
        { "knobFaceTopDisabled", theme.knobFaceTopDisabled, 0xffe6e8eb },
        { "knobFaceBottomDisabled", theme.knobFaceBottomDisabled, 0xffbec2c8 },
        { "knobRimTop", theme.knobRimTop, 0xff9ca1a9 },
        { "knobRimBottom", theme.knobRimBottom, 0xff6a6f77 },
        { "knobShade", theme.knobShade, 0xff7a7f87 },
        { "knobGlowCore", theme.knobGlowCore, 0xfff4fffc },
        { "knobPointer", theme.knobPointer, 0xff1b1d20 },
        { "popupTop", theme.popupTop, 0xffe6e8ea },
        { "popupBottom", theme.popupBottom, 0xffe3e5e7 },
        { "HeaderLook::metalBaseTop", HeaderLook::metalBaseTop, 0xffe2e4e6 },
        { "HeaderLook::metalBaseBot", HeaderLook::metalBaseBot, 0xffc0c2c5 },
        { "HeaderLook::metalShadow", HeaderLook::metalShadow, 0xff787a7e },
        { "HeaderLook::metalHighlight", HeaderLook::metalHighlight, 0xffffffff },
        { "HeaderLook::seamDark", HeaderLook::seamDark, 0xff282a2c },
        { "HeaderLook::seamLight", HeaderLook::seamLight, 0xfff0f1f2 },
        { "HeaderLook::inkDark", HeaderLook::inkDark, 0xff181a1c },
        { "HeaderLook::inkMid", HeaderLook::inkMid, 0xff505255 },
        { "HeaderLook::inkLight", HeaderLook::inkLight, 0xff808285 },
        { "HeaderLook::accentTeal", HeaderLook::accentTeal, 0xff00a896 },
        { "HeaderLook::accentOrange", HeaderLook::accentOrange, 0xfff08530 },
        { "HeaderLook::screenBase", HeaderLook::screenBase, 0xff1c1e20 },
        { "HeaderLook::screenInner", HeaderLook::screenInner, 0xff121416 },
        { "HeaderLook::screenGlowTeal", HeaderLook::screenGlowTeal, 0xff007060 },
        { "HeaderLook::screenGlowOrange", HeaderLook::screenGlowOrange, 0xffd06824 },
        { "HeaderLook::screwDark", HeaderLook::screwDark, 0xff383a3c },
        { "HeaderLook::screwLight", HeaderLook::screwLight, 0xffd0d2d4 },
    };
    // The comparison is on packed integers, which a failure prints as plain numbers, so the name
    // is what identifies the row. EXPECT rather than ASSERT lets one run report every wrong shade.
    for (const auto& [name, colour, argb] : colours)
        EXPECT_EQ (colour.getARGB(), argb) << name;

    EXPECT_FALSE (theme.knobGlow);
    EXPECT_EQ (theme.textSize, 12.0f);
    EXPECT_EQ (theme.buttonCornerRadius, 6.0f);
}
