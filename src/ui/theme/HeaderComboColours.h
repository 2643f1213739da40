#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The colours of a combo box on the light metal panels, from the header palette. */
namespace HeaderComboColours
{
/** Sets the box's text, background, outline and arrow colours. */
void apply (juce::ComboBox& combo);
} // namespace HeaderComboColours
