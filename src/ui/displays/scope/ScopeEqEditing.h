#pragma once

#include "ui/displays/scope/ScopePanel.h"

/** The EQ view the scope keeps for its nodes and curve, and the node drag in progress. */
struct ScopeEqEditing
{
    ScopeFeed::EqOverlayState eqState; ///< the last state the editor copied in
    juce::Path eqCurvePath;
    bool eqCurveDirty = true; ///< the curve must be built again from eqState

    juce::Point<float> dragStartPos; ///< where the mouse pressed the dragged node
    float dragStartHz = 0.0f;        ///< the dragged node's frequency and gain at the press
    float dragStartDb = 0.0f;
    float dragPreviewHz = 0.0f; ///< where a dragged MUD or BOX centre stands; 0 while none is dragged
};
