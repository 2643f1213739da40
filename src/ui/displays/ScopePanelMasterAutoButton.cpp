/*
 * Makes a button that refuses keyboard focus and paints nothing in any state.
 */
#include "ui/displays/ScopePanelMasterAutoButton.h"

ScopePanel::MasterAutoButton::MasterAutoButton() : juce::Button ("MASTER AUTO")
{
    setWantsKeyboardFocus (false);
}

ScopePanel::MasterAutoButton::~MasterAutoButton() = default;

void ScopePanel::MasterAutoButton::paintButton (juce::Graphics&, bool, bool) {}
