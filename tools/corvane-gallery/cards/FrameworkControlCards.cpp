/*
 * Adds four cards, each with one bare JUCE control that its factory creates anew and, where the
 * control has a state to show, sets without notifying listeners. The controls get no colours or
 * look and feel here, so they show whatever the gallery has in force.
 */
#include "GalleryCard.h"

// The framework's stock controls that the editor's panels use, drawn by the look and feel in force.
void addFrameworkControlCards (GalleryCards& cards)
{
    cards.push_back ({ "Text button", 120, 32, []
                       { return std::make_unique<juce::TextButton> ("AUTO"); } });

    cards.push_back ({ "Toggle button, on", 140, 28, []
                       {
                           auto toggle = std::make_unique<juce::ToggleButton> ("Tooltips");
                           toggle->setToggleState (true, juce::dontSendNotification);
                           return toggle;
                       } });

    cards.push_back ({ "Rotary knob at 70 %", 96, 96, []
                       {
                           auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
                           knob->setRange (0.0, 1.0);
                           knob->setValue (0.7, juce::dontSendNotification);
                           return knob;
                       } });

    cards.push_back ({ "Combo box, second item", 160, 28, []
                       {
                           auto combo = std::make_unique<juce::ComboBox>();
                           // Item ids count up from 1, because a combo box keeps 0 for "nothing
                           // selected"; id 2 below is therefore "POST".
                           combo->addItemList ({ "LIVE", "POST" }, 1);
                           combo->setSelectedId (2, juce::dontSendNotification);
                           return combo;
                       } });
}
