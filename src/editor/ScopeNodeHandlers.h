#pragma once

#include "bridge/EqStageReadings.h"
#include "editor/PlainParameters.h"
#include "ui/displays/scope/ScopePanel.h"

#include <functional>

/**
    What the scope's EQ view does to the parameters: a node dragged, a fixed node reset, a band added, removed or
    retyped, a node's Q wheeled. Each write sets the plain value directly (limited to the parameter's range, no change
    gesture); most gestures then refresh the scope's EQ view, and some offer a once-per-editor tip. A frequency, gain
    or Q that is not a finite number writes nothing. Message thread only.
*/
class ScopeNodeHandlers
{
public:
    /** The once-per-editor explanations the gestures offer. */
    enum class Tip
    {
        bandAdded,
        bandsBusy,
        nodeType,
        nodeQ
    };

    struct Hooks
    {
        /** The EQ stage of the chain in force, for the MUD and BOX base centres. */
        std::function<EqStageReadings::Values()> activeEqStage;
        /** Rebuilds the scope's EQ view from the parameters. */
        std::function<void()> refreshEqOverlay;
        /** Offers the tip; whoever shows it decides whether it still may. */
        std::function<void (Tip)> offerTip;
    };

    ScopeNodeHandlers (juce::AudioProcessorValueTreeState& parameters, Hooks hooks);

    /** Sets the scope's six node callbacks to these handlers. */
    void installOn (ScopePanel& scope);

    void nodeDragged (ScopePanel::DraggedNode node, float hz, float gainDb);
    void nodeReset (ScopePanel::DraggedNode node);
    void bandAdded (float hz, float gainDb);
    void bandRemoved (int band);
    void nodeTypeChosen (ScopePanel::DraggedNode node, int type);
    void nodeQWheeled (ScopePanel::DraggedNode node, float q);

    static juce::String textOf (Tip);

private:
    /** The offset in octaves that puts a cleanup centre at hz from its base, within -10..10. */
    static float octavesFromBase (float hz, float baseHz);
    /** The first band (1..8) that a new one may take: off, or a bell or shelf within 0.5 dB of flat; 0 when none. */
    int firstFreeBand() const;

    PlainParameters parameters;
    Hooks hooks;
};
