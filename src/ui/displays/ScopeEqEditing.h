#pragma once

#include "ui/displays/ScopePanel.h"

/** The EQ view the scope keeps for its nodes and curve. */
struct ScopeEqEditing
{
    ScopePanel::EqOverlayState eqState; ///< the last state the editor copied in
    juce::Path eqCurvePath;
    bool eqCurveDirty = true; ///< the curve must be built again from eqState
};
