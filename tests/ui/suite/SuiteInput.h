#pragma once

#include "ui/rig/MessagePump.h"
#include "ui/widgets/UserChoiceComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the user does to the suite's controls, as the tests of its panels do it.
namespace SuiteInput
{
/** A click of the user's on a toggle, which the button handles as it handles a press of the mouse or a key. */
inline void click (juce::Button& button)
{
    const auto before = button.getToggleState();
    button.triggerClick();
    MessagePump::runUntil ([&]
                           { return button.getToggleState() != before; });
}

/** An item picked from the box's menu. */
inline void choose (UserChoiceComboBox& box, int itemId) { UserChoiceComboBox::menuChosen (&box, itemId); }
} // namespace SuiteInput
