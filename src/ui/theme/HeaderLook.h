#pragma once

#include <juce_graphics/juce_graphics.h>

/** The skin palette that the header, the panels, the scope and the meters paint with (the look and feel has its own
    colours in cvtheme::Theme). */
namespace HeaderLook
{
inline const juce::Colour metalBaseTop { 0xffe2e4e6 };
inline const juce::Colour metalBaseBot { 0xffc0c2c5 };
inline const juce::Colour metalShadow { 0xff787a7e };
inline const juce::Colour metalHighlight { 0xffffffff };
inline const juce::Colour seamDark { 0xff282a2c };
inline const juce::Colour seamLight { 0xfff0f1f2 };
inline const juce::Colour inkDark { 0xff181a1c };
inline const juce::Colour inkMid { 0xff505255 };
inline const juce::Colour inkLight { 0xff808285 };
inline const juce::Colour accentTeal { 0xff00a896 };
inline const juce::Colour accentOrange { 0xfff08530 };
inline const juce::Colour screenBase { 0xff1c1e20 };
inline const juce::Colour screenInner { 0xff121416 };
inline const juce::Colour screenGlowTeal { 0xff007060 };
inline const juce::Colour screenGlowOrange { 0xffd06824 };
inline const juce::Colour screwDark { 0xff383a3c };
inline const juce::Colour screwLight { 0xffd0d2d4 };
} // namespace HeaderLook
