#pragma once

#include "bridge/MeterDataBus.h"
#include "editor/PlainParameters.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <vector>

/**
    What the editor's tick copies into the scope's section views: the Mic Pre settings, the Clean section's tool and
    the cleanup stage's readings with the clicks it repaired, and the Dynamics stages' readings with their static
    curves. Each reads the parameters' plain values and the meter bus once. Message thread only.
*/
namespace ScopeSectionFeeds
{
ScopeOverlayAnimation::MicPreView micPreView (const PlainParameters& parameters);

/** The Clean view and the clicks repaired since the last collection (collected from the bus only while Clean is on). */
struct CleanFeed
{
    ScopeOverlayAnimation::CleanView view;
    int clicks = 0;
};

/** Clean on: its tool (the "cleanModeView" choice + 1, the gate for anything else), POST-only when a tool other
    than the gate is shown in LIVE while the scope shows its input, the gate threshold the editor mirrors, the stage's
    readings (reductions 0 or below; a reading that is not finite counts as 0) and the clicks collected. Clean off:
    tool 0, threshold -80 dB, readings at rest, no clicks collected. */
CleanFeed cleanFeed (const PlainParameters& parameters, MeterDataBus& bus, float gateThresholdDb, bool scopeShowsInput);

/** The click marks that the feed's clicks make with the De-click view shown: at most 8, at the de-click activity
    (0..1), at positions from the chance, stamped now. None otherwise. */
std::vector<ScopePanel::ClickMarker> clickMarkers (const CleanFeed& feed, double nowSeconds, juce::Random& chance);

/** The running chain's dynamics readings with the stages' curves for the style; a stage is active while Dynamics is
    on and its amount is above 0.001, and shows no reduction otherwise. */
ScopeDynamicsHistory::View dynamicsView (const PlainParameters& parameters, const MeterDataBus& bus);
} // namespace ScopeSectionFeeds
