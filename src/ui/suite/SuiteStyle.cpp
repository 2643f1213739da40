/*
 * Gives stock JUCE labels, combo boxes, sliders and buttons their dark dress in two ways: through
 * colour ids, and through flags in a component's properties. The flags are read by
 * CustomLookAndFeel when it draws, so a component drawn by another look and feel gets no more than
 * the colours. Nothing is stored here, and a repeated call just sets the same values again.
 */
#include "ui/suite/SuiteStyle.h"

#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace SuiteStyle
{
juce::Font captionFont()
{
    auto font = CvFonts::interfaceText (14.238f, true);
    font.setExtraKerningFactor (0.08f);
    return font;
}

void caption (juce::Label& label, const juce::String& text, juce::Justification justification, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setFont (captionFont());
    label.setColour (juce::Label::textColourId, colour);
    label.setInterceptsMouseClicks (false, false);
}

void darkCombo (juce::ComboBox& box, juce::Colour background)
{
    // Switches drawComboBox to its dark branch, the one that reads the background, outline and
    // arrow colours set below; the light branch takes those from the theme instead.
    box.getProperties().set (prop::darkCombo, true);
    box.setColour (juce::ComboBox::backgroundColourId, background);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffeef2f5));
    box.setColour (juce::ComboBox::arrowColourId, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0xe6));
    box.setJustificationType (juce::Justification::centredLeft);
}

void darkValueText (juce::Slider& knob)
{
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffeef2f5));
    for (const auto id : { juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxBackgroundColourId, juce::Slider::textBoxHighlightColourId })
        knob.setColour (id, juce::Colours::transparentBlack);
    // The flag goes on the slider, not on its text box, because drawLabel looks it up on the
    // label's parent.
    knob.getProperties().set (prop::darkValueText, true);
}

void darkButton (juce::TextButton& button)
{
    button.getProperties().set (prop::darkButton, true);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffaeb8c5));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}
} // namespace SuiteStyle
