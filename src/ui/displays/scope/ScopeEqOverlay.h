#pragma once

#include "ui/displays/scope/ScopePanel.h"

/** The texts of the readout chip over a dragged EQ node. */
namespace ScopeEqReadout
{
struct Texts
{
    juce::String main, sub;
};

/** The node's frequency over its note name, followed by its gain for a node that has one
    ("105 Hz" over "G#2 +19 ct    +3.5 dB"); empty texts for none. */
Texts forNode (const ScopeFeed::EqOverlayState&, ScopePanel::DraggedNode);

/** The label under a node handle of that band type: "B", "LS", "HS", "LC" or "HC" (types outside clamp). */
const char* handleLabel (int type) noexcept;
} // namespace ScopeEqReadout
