/*
 * Sets four colours on the combo box itself, where they take precedence over its look and feel's.
 * The alphas, about 65, 35, 88 and 70 %, let the panel show through.
 */
#include "ui/theme/HeaderComboColours.h"

#include "ui/theme/HeaderLook.h"

namespace HeaderComboColours
{
void apply (juce::ComboBox& combo)
{
    combo.setColour (juce::ComboBox::backgroundColourId, HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0xa6));
    combo.setColour (juce::ComboBox::outlineColourId, HeaderLook::seamDark.withAlpha ((juce::uint8) 0x59));
    combo.setColour (juce::ComboBox::textColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0));
    combo.setColour (juce::ComboBox::arrowColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xb2));
}
} // namespace HeaderComboColours
