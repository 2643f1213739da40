#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill in which a knob whose text box is hidden shows its value while it is touched. */
namespace ValuePill
{
/** Paints the pill with the knob's current value text over the knob (in the knob's coordinates), above its text box
    when it has one, else near its bottom. Nothing at an opacity of 0.01 or less, for an empty text, or on a knob
    smaller than 9 px either way. */
void paint (juce::Graphics& g, juce::Slider& knob, float opacity, bool pressed);
} // namespace ValuePill
