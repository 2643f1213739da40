#include "ui/displays/ScopePanel.h"

// The clean tools' view, the focus readout, the limiter meter and the Master AUTO working screen
// have their places in the scope's paint but draw nothing yet.

void ScopePanel::drawCleanToolView (juce::Graphics&, juce::Rectangle<int>, float) const {}

void ScopePanel::drawFocusReadout (juce::Graphics&) {}

void ScopePanel::drawLimiterMeter (juce::Graphics&, float) const {}

void ScopePanel::drawMasterAutoWorkingOverlay (juce::Graphics&, juce::Rectangle<int>) const {}
