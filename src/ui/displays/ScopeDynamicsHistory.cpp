/*
 * Gives ScopePanel's updateDynamicsHistory an empty body: calling it changes nothing.
 */
#include "ui/displays/ScopeDynamicsHistory.h"

#include "ui/displays/ScopePanel.h"

void ScopePanel::updateDynamicsHistory() {}
