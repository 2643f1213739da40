#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/HeaderLook.h"

void applyLookAndFeelRecursively (juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
    {
        box->setLookAndFeel (&lookAndFeel);
        if (! box->getProperties()[prop::darkCombo])
        {
            box->setColour (juce::ComboBox::backgroundColourId, HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0xa6));
            box->setColour (juce::ComboBox::outlineColourId, HeaderLook::seamDark.withAlpha ((juce::uint8) 0x59));
            box->setColour (juce::ComboBox::textColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xe0));
            box->setColour (juce::ComboBox::arrowColourId, HeaderLook::inkDark.withAlpha ((juce::uint8) 0xb2));
            box->setColour (juce::PopupMenu::backgroundColourId, HeaderLook::screenBase.darker (0.35f));
            box->setColour (juce::PopupMenu::textColourId, HeaderLook::inkLight);
            box->setColour (juce::PopupMenu::highlightedBackgroundColourId, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x33));
            box->setColour (juce::PopupMenu::highlightedTextColourId, HeaderLook::inkLight);
        }
    }

    for (auto* child : component.getChildren())
        applyLookAndFeelRecursively (*child, lookAndFeel);
}
