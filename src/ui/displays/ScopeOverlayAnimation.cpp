/*
 * Defines the scope's update steps for its views, hover and markers with empty bodies, so calling
 * them changes nothing.
 */
#include "ui/displays/ScopeOverlayAnimation.h"

#include "ui/displays/ScopePanel.h"

void ScopePanel::updateCleanView() {}

void ScopePanel::expireClickMarkers() {}

void ScopePanel::updateLimiterMeter() {}

void ScopePanel::updateTapeView() {}

void ScopePanel::updateEqCleanup() {}

void ScopePanel::updateDeEsserView() {}

void ScopePanel::updateMicPreOverlayFade() {}

void ScopePanel::updateHover() {}

void ScopePanel::updateLayerEmphasis() {}
