#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A combo box that tells the user's choice from a selection set by code (a combo-box attachment delivering its
    parameter): the choice made in its menu is applied at once, while isOperatedByUser() reads true. The menu is the
    only way to choose: the box takes no wheel turns, and of the keys only Return, which opens the menu. It still
    takes the keyboard focus on a click, as every combo box does, so that its open menu belongs to the focused
    window. Message thread only. */
class UserChoiceComboBox : public juce::ComboBox
{
public:
    UserChoiceComboBox();
    ~UserChoiceComboBox() override = default;

    /** A choice of the user's is being applied now (its listeners and onChange are running). */
    bool isOperatedByUser() const noexcept { return choosing; }

    /** What the menu does with its result: closes, and selects the chosen item (0: none) of the box, if it still
        exists, as the user's choice, notifying at once. */
    static void menuChosen (juce::Component::SafePointer<UserChoiceComboBox> box, int chosenItemId);

    void showPopup() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool choosing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserChoiceComboBox)
};
