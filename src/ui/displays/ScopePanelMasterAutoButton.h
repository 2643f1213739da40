#pragma once

#include "ui/displays/ScopePanel.h"

/** The Master AUTO button of the scope's top bar. For now it holds its place in the layout and draws nothing. */
class ScopePanel::MasterAutoButton : public juce::Button
{
public:
    MasterAutoButton();
    ~MasterAutoButton() override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (MasterAutoButton)
};
