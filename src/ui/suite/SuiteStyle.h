#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark dress the Vocal Tools window gives its captions, selectors and text buttons, the same in the tuning panel
    and in the effects panel. Message thread only. */
namespace SuiteStyle
{
/** Captions of knobs and selectors: the bold interface font at 14.238 with horizontal scale 0.98 and extra kerning
    0.08. */
juce::Font captionFont();

/** A caption: the text (set without notification), the justification, the caption font and the colour; deaf to the
    mouse, children included. */
void caption (juce::Label& label, const juce::String& text, juce::Justification justification, juce::Colour colour);

/** A selector in the dark style over the background: outline white at alpha 0x29, text ffeef2f5, arrow in the teal
    accent at alpha 0xe6, its text at the left and centred vertically. */
void darkCombo (juce::ComboBox& box, juce::Colour background);

/** A knob's value text in the dark style: ffeef2f5 on nothing, without outline or highlight. */
void darkValueText (juce::Slider& knob);

/** A text button in the dark style: text ffaeb8c5 while off, white while on. */
void darkButton (juce::TextButton& button);
} // namespace SuiteStyle
