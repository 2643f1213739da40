#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The selector of a section panel (the Clean, Mic Pre, De-Esser and Dynamics modes), styled by
    UiStyle::applyHeaderComboStyle. */
class SectionDropdown : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;
    ~SectionDropdown() override = default;
};
