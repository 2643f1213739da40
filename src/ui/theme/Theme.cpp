/*
 * Hands out a complete set of opaque colours and measures by value, so a caller can change its
 * copy without touching another's.
 */
#include "ui/theme/Theme.h"

namespace cvtheme
{
Theme Theme::light()
{
    Theme theme;
    theme.metalTop = juce::Colour (0xffe2e4e6);
    theme.metalBottom = juce::Colour (0xffc0c2c5);
    theme.outline = juce::Colour (0xff282a2c);
    theme.ink = juce::Colour (0xff181a1c);
    theme.inkSoft = juce::Colour (0xff505255);
    theme.accent = juce::Colour (0xff00a896);
    theme.accentAlt = juce::Colour (0xfff08530);

    theme.knobFaceTop = juce::Colour (0xfff5f6f8);
    theme.knobFaceBottom = juce::Colour (0xffaeb3ba);
    theme.knobFaceTopDisabled = juce::Colour (0xffe6e8eb);
    theme.knobFaceBottomDisabled = juce::Colour (0xffbec2c8);
    theme.knobRimTop = juce::Colour (0xff9ca1a9);
    theme.knobRimBottom = juce::Colour (0xff6a6f77);
    theme.knobShade = juce::Colour (0xff7a7f87);
    theme.knobGlowCore = juce::Colour (0xfff4fffc);
    theme.knobPointer = juce::Colour (0xff1b1d20);
    // This flag and the two measures below equal the defaults in the struct, but are set again
    // here: changing a default there leaves the light theme as it is.
    theme.knobGlow = false;

    theme.popupTop = juce::Colour (0xffe6e8ea);
    theme.popupBottom = juce::Colour (0xffe3e5e7);

    theme.textSize = 12.0f;
    theme.buttonCornerRadius = 6.0f;
    return theme;
}
} // namespace cvtheme
