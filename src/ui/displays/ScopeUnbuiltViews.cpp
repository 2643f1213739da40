#include "ui/displays/ScopePanel.h"

// The Master AUTO working screen has its place in the scope's paint but draws nothing yet.

void ScopePanel::drawMasterAutoWorkingOverlay (juce::Graphics&, juce::Rectangle<int>) const {}
