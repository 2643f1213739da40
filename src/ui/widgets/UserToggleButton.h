#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button that tells the user's click from a toggle state set by code (a button attachment delivering its
    parameter): while a click of the user's (by the mouse, a key or an accessibility action) toggles it and runs its
    listeners and onClick, isOperatedByUser() reads true. Message thread only. */
class UserToggleButton : public juce::TextButton
{
public:
    UserToggleButton() = default;
    ~UserToggleButton() override = default;

    /** A click of the user's is being handled now. */
    bool isOperatedByUser() const noexcept { return clicking; }

protected:
    void internalClickCallback (const juce::ModifierKeys&) override;

private:
    bool clicking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserToggleButton)
};
