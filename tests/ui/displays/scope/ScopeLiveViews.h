#pragma once

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"

/** Writes every section view into the scope as an editor does while every section is on and working: each overlay
    block has something to smooth, hold and record. The Dynamics panel counts as touched at `now` (seconds). */
inline void writeEveryViewLive (ScopePanel& scope, double now)
{
    auto& o = scope.getOverlayAnimation();
    o.cleanView = { 4, true, -52.0f, false, -9.0f, 0.4f, -6.0f, -4.5f, -3.0f, true, 123456, 12, 0.8f, 3, 14.0f, 0.7f, 3 };
    o.clickHits = 3;
    o.tapeView = { true, 0.6f, 6.0f, 1.2f, -0.3f, 0.5f, 1 };
    o.deEsserView = { true, 6500.0f, 0.5f, -7.5f, 0.6f, false };
    o.deEsserStamp = now;
    o.micPreView = { true, 1, 0.55f, 1.0f, 0 };
    o.limiterView = { true, 4.5f };
    o.focusSection = SectionID::dynamics;
    o.focusSectionTime = now;

    auto& d = scope.getDynamicsHistory().dynamicsView;
    d.dynLive = true;
    d.peakGrDb = 6.0f;
    d.levelGrDb = 3.0f;
    d.totalGrDb = 9.0f;
    d.dynLevelDb = -14.0f;
    d.peakAmount = 0.6f;
    d.levelAmount = 0.5f;

    auto& eq = scope.getEqEditing().eqState;
    eq.enabled = true;
    eq.cleanupView = true;
    eq.mudCutDb = -4.0f;
    eq.boxCutDb = -2.5f;
    eq.colourView = true;
    eq.colourLive = 3.0f;
    eq.colourReadings = { 0.4f, 0.2f, 0.6f, 0.1f };
}
