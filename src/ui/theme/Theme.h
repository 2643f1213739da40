#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cvtheme
{
/** The colours and measures the look and feel is built from; it keeps a copy. */
struct Theme
{
    juce::Colour metalTop;    ///< metal gradient of text buttons and combo boxes
    juce::Colour metalBottom; ///< toggle box fill when off
    juce::Colour outline;     ///< outlines of buttons, menus and combo boxes; menu separators
    juce::Colour ink;         ///< main text
    juce::Colour inkSoft;     ///< captions of toggles that are off, combo arrows, disabled value text
    juce::Colour accent;      ///< on-state fills, menu highlight, knob value rings
    juce::Colour accentAlt;   ///< the second knob ring colour, tooltip border

    juce::Colour knobFaceTop;
    juce::Colour knobFaceBottom;
    juce::Colour knobFaceTopDisabled;
    juce::Colour knobFaceBottomDisabled;
    juce::Colour knobRimTop;
    juce::Colour knobRimBottom;
    juce::Colour knobShade; ///< face shading at the rim
    juce::Colour knobGlowCore;
    juce::Colour knobPointer;
    bool knobGlow = false; ///< a glowing pointer instead of the blade

    juce::Colour popupTop;
    juce::Colour popupBottom;

    float textSize = 12.0f;          ///< cap of the text-button font size; toggle caption size
    float buttonCornerRadius = 6.0f; ///< upper bound of the text-button corner radius

    /** The light theme, the editor's only one. */
    static Theme light();
};
} // namespace cvtheme
