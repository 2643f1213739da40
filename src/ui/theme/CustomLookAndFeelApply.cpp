/*
 * Walks a component tree to hand its combo boxes a look and feel, and walks it again to take that
 * look and feel back, which has to happen while the object still exists.
 */
#include "ui/theme/CustomLookAndFeel.h"

#include "ui/theme/HeaderComboColours.h"
#include "ui/theme/HeaderLook.h"

void applyLookAndFeelRecursively (juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
    {
        box->setLookAndFeel (&lookAndFeel);
        if (! box->getProperties()[prop::darkCombo])
        {
            HeaderComboColours::apply (*box);
            box->setColour (juce::PopupMenu::backgroundColourId, HeaderLook::screenBase.darker (0.35f));
            box->setColour (juce::PopupMenu::textColourId, HeaderLook::inkLight);
            box->setColour (juce::PopupMenu::highlightedBackgroundColourId, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x33));
            box->setColour (juce::PopupMenu::highlightedTextColourId, HeaderLook::inkLight);
        }
    }

    for (auto* child : component.getChildren())
        applyLookAndFeelRecursively (*child, lookAndFeel);
}

void releaseLookAndFeelRecursively (juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    for (auto* child : component.getChildren())
    {
        // getLookAndFeel falls back to the choice of the parents, so a child that merely inherits
        // this one matches too; clearing its own empty setting changes nothing there.
        if (&child->getLookAndFeel() == &lookAndFeel)
            child->setLookAndFeel (nullptr);
        releaseLookAndFeelRecursively (*child, lookAndFeel);
    }
}
