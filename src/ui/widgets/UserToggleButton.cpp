/*
 * Brackets the base class's click handling with a flag, cleared afterwards only if the button
 * survived its listeners.
 */
#include "ui/widgets/UserToggleButton.h"

void UserToggleButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    const juce::Component::SafePointer<UserToggleButton> self (this);
    clicking = true;
    juce::TextButton::internalClickCallback (modifiers);
    if (self != nullptr)
        clicking = false;
}
