#include "ui/sections/SectionControls.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace SectionControls
{
namespace
{
void dressCaption (juce::Label& caption)
{
    caption.setJustificationType (juce::Justification::centred);
    // The label replaces its font, and repaints, only when the font differs.
    auto font = CvFonts::interfaceText (14.238f, true);
    font.setExtraKerningFactor (0.08f);
    caption.setFont (font);
    caption.setColour (juce::Label::textColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xf2));
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    caption.setInterceptsMouseClicks (false, false);
}
} // namespace

void setUpCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    dressCaption (caption);
}

void setUpCaptionKeepingText (juce::Label& caption)
{
    dressCaption (caption);
    caption.setMinimumHorizontalScale (1.0f);
}

void styleValueText (juce::Slider& knob)
{
    knob.setColour (juce::Slider::textBoxTextColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::transparentBlack);
}

void setUpValueText (juce::Slider& knob, std::function<juce::String (double)> valueToText, ShownText shown)
{
    styleValueText (knob);
    knob.textFromValueFunction = std::move (valueToText);
    if (shown == ShownText::refreshedNow)
        knob.updateText();
}

float linearPosition (const juce::Slider& knob)
{
    const auto start = knob.getMinimum();
    const auto end = knob.getMaximum();
    return end > start ? (float) ((knob.getValue() - start) / (end - start)) : 0.0f;
}

void reportKnob (SectionBase& panel, ScopePanel::OverlayKind kind, const juce::Slider& knob, juce::String label)
{
    panel.emitScopeEventTyped (kind, std::move (label), 0.0f, 0.0f, linearPosition (knob));
}
} // namespace SectionControls
