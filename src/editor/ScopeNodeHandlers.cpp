/*
 * Turns gestures on the scope's EQ nodes into parameter writes. installOn routes the scope's
 * callbacks to the handlers, and each handler finds out what kind of node it has: a filter, a
 * cleanup centre, a tone band (toneBandOf) or a numbered band (bandOf). The parameters hold the
 * result; the overlay is rebuilt from them through the refresh hook, so that call has to follow
 * the writes. Tips leave through a hook as well, and this class does not track which were shown.
 */
#include "editor/ScopeNodeHandlers.h"

#include "parameters/ParameterIds.h"

#include <cmath>

namespace Id = ParameterIds;
using Node = ScopePanel::DraggedNode;

namespace
{
constexpr float lowestHz = 20.0f;
constexpr float highestHz = 20000.0f;
// A tone amount of 1 stands for 12 dB on the graph, so a node at 6 dB stores 0.5.
constexpr float toneGainPerUnitDb = 12.0f;
constexpr float flatBandDb = 0.5f;

/** The tone band's level, frequency, Q and type parameters, for the Body, Clarity and Air nodes. */
struct ToneBand
{
    const char* amount;
    const char* hz;
    const char* q;
    const char* type;
};

// Indexes the table by the node's distance from body, so the enumerators from body to air must
// stay consecutive and in the table's order. The table is static, which keeps the returned pointer
// valid. Null means the node is not a tone band.
const ToneBand* toneBandOf (Node node)
{
    static const ToneBand bands[] = { { Id::body, Id::bodyHz, Id::bodyQ, Id::bodyType },
                                      { Id::clarity, Id::clarityHz, Id::clarityQ, Id::clarityType },
                                      { Id::air, Id::airHz, Id::airQ, Id::airType } };
    if (node < Node::body || node > Node::air)
        return nullptr;
    return &bands[(int) node - (int) Node::body];
}

/** The parametric band of a node, 1..8; 0 for the other nodes. */
int bandOf (Node node)
{
    return node >= Node::band1 && node <= Node::band8 ? (int) node - (int) Node::band1 + 1 : 0;
}

// Needed before any clamp: comparisons with NaN are false, so juce::jlimit would pass NaN on to
// the parameter.
bool allFinite (std::initializer_list<float> values)
{
    for (auto value : values)
        if (! std::isfinite (value))
            return false;
    return true;
}
} // namespace

ScopeNodeHandlers::ScopeNodeHandlers (juce::AudioProcessorValueTreeState& tree, Hooks handlerHooks)
    : parameters (tree), hooks (std::move (handlerHooks))
{
}

void ScopeNodeHandlers::installOn (ScopePanel& scope)
{
    // The callbacks hold a plain pointer to this object, so it must outlive their use by the
    // scope.
    scope.onNodeDragged = [this] (Node node, float hz, float gainDb)
    { nodeDragged (node, hz, gainDb); };
    scope.onNodeReset = [this] (Node node)
    { nodeReset (node); };
    scope.onBandAdded = [this] (float hz, float gainDb)
    { bandAdded (hz, gainDb); };
    scope.onBandRemoved = [this] (int band)
    { bandRemoved (band); };
    scope.onBandTypeChosen = [this] (Node node, int type)
    { nodeTypeChosen (node, type); };
    scope.onNodeQChanged = [this] (Node node, float q)
    { nodeQWheeled (node, q); };
}

float ScopeNodeHandlers::octavesFromBase (float hz, float baseHz)
{
    // A centre dragged to 400 Hz over a 200 Hz base gives log2 (2) = 1 octave, and 100 Hz gives
    // -1. The floors of 20 Hz and 1 Hz keep the logarithm away from zero and negative input.
    return juce::jlimit (-10.0f, 10.0f, std::log2 (std::max (hz, lowestHz) / std::max (baseHz, 1.0f)));
}

void ScopeNodeHandlers::nodeDragged (Node node, float hz, float gainDb)
{
    if (! allFinite ({ hz, gainDb }))
        return;

    if (node == Node::mudCentre || node == Node::boxCentre)
    {
        // The centres are stored relative to the base of the stage in force, so the same place on
        // the graph gives another offset once that base differs. The base is therefore read afresh
        // on each drag.
        const auto stage = hooks.activeEqStage();
        if (node == Node::mudCentre)
            parameters.set (Id::cleanupMudOffset, octavesFromBase (hz, stage.mudBaseHz));
        else
            parameters.set (Id::cleanupBoxOffset, octavesFromBase (hz, stage.boxBaseHz));
        return;
    }

    if (node == Node::highPass)
        parameters.set (Id::inputHpfHz, hz);
    else if (node == Node::lowPass)
        parameters.set (Id::inputLpfHz, hz);
    else if (const auto* tone = toneBandOf (node))
    {
        parameters.set (tone->hz, hz);
        // Dragging to -6 dB stores -0.5; anything beyond 12 dB either way stores the full amount,
        // 1 or -1.
        parameters.set (tone->amount, juce::jlimit (-1.0f, 1.0f, gainDb / toneGainPerUnitDb));
    }
    else if (const auto band = bandOf (node); band > 0)
    {
        // The frequency is held to 20..20000 Hz here, while the gain is left to the parameter's
        // own range.
        parameters.set (Id::band (Id::peqFreqPrefix, band), juce::jlimit (lowestHz, highestHz, hz));
        parameters.set (Id::band (Id::peqGainPrefix, band), gainDb);
    }
    else
        return;

    hooks.refreshEqOverlay();
}

void ScopeNodeHandlers::nodeReset (Node node)
{
    if (node == Node::highPass)
        parameters.setToDefault (Id::inputHpfHz);
    else if (node == Node::lowPass)
        parameters.setToDefault (Id::inputLpfHz);
    else if (const auto* tone = toneBandOf (node))
    {
        // Amount, frequency and Q go back; the band's type stays as chosen.
        parameters.setToDefault (tone->amount);
        parameters.setToDefault (tone->hz);
        parameters.setToDefault (tone->q);
    }
    else if (node == Node::mudCentre || node == Node::boxCentre)
        parameters.setToDefault (Id::voiceRange);
}

int ScopeNodeHandlers::firstFreeBand() const
{
    for (int band = 1; band <= Id::numBands; ++band)
    {
        const auto type = parameters.index (Id::band (Id::peqTypePrefix, band));
        // A cut filters whatever its gain says, so a cut that is on always counts as busy. A bell
        // at 0.4 dB may be taken over, one at -0.6 dB may not.
        const auto isCut = type == ScopeFeed::lowCut || type == ScopeFeed::highCut;
        if (parameters.value (Id::band (Id::peqOnPrefix, band)) < 0.5f
            || (! isCut && std::abs (parameters.value (Id::band (Id::peqGainPrefix, band))) <= flatBandDb))
            return band;
    }
    return 0;
}

void ScopeNodeHandlers::bandAdded (float hz, float gainDb)
{
    if (! allFinite ({ hz, gainDb }))
        return;

    const auto band = firstFreeBand();
    // With no band free, nothing is written and the user gets the tip instead.
    if (band == 0)
    {
        hooks.offerTip (Tip::bandsBusy);
        return;
    }

    // Replaces what the band held, with Q starting at 1. The type is not written, so a bell or
    // shelf that was flat keeps its shape.
    parameters.set (Id::band (Id::peqOnPrefix, band), 1.0f);
    parameters.set (Id::band (Id::peqFreqPrefix, band), juce::jlimit (lowestHz, highestHz, hz));
    parameters.set (Id::band (Id::peqGainPrefix, band), gainDb);
    parameters.set (Id::band (Id::peqQPrefix, band), 1.0f);
    hooks.refreshEqOverlay();
    hooks.offerTip (Tip::bandAdded);
}

void ScopeNodeHandlers::bandRemoved (int index)
{
    // The scope counts bands from 0 and the parameter names from 1: index 0 switches off band 1.
    if (index < 0 || index >= Id::numBands)
        return;

    const auto band = index + 1;
    parameters.set (Id::band (Id::peqOnPrefix, band), 0.0f);
    parameters.setToDefault (Id::band (Id::peqGainPrefix, band));
    hooks.refreshEqOverlay();
}

void ScopeNodeHandlers::nodeTypeChosen (Node node, int type)
{
    // Relies on bell being the lowest and highCut the highest of the type values.
    if (type < ScopeFeed::bell || type > ScopeFeed::highCut)
        return;

    if (const auto* tone = toneBandOf (node))
        parameters.set (tone->type, (float) type);
    else if (const auto band = bandOf (node); band > 0)
        parameters.set (Id::band (Id::peqTypePrefix, band), (float) type);

    hooks.refreshEqOverlay();
    hooks.offerTip (Tip::nodeType);
}

void ScopeNodeHandlers::nodeQWheeled (Node node, float q)
{
    if (! std::isfinite (q))
        return;

    // Nodes that are neither tone nor numbered bands have no Q here and leave before the tip.
    if (const auto* tone = toneBandOf (node))
        parameters.set (tone->q, q);
    else if (const auto band = bandOf (node); band > 0)
        parameters.set (Id::band (Id::peqQPrefix, band), q);
    else
        return;

    hooks.offerTip (Tip::nodeQ);
}

juce::String ScopeNodeHandlers::textOf (Tip tip)
{
    switch (tip)
    {
        case Tip::bandAdded:
            return "Custom EQ band added. Double-click empty graph space for more; drag nodes to tune, scroll for Q, right-click for type.";
        case Tip::bandsBusy:
            return "All 8 custom EQ bands are busy. Double-click a blue band node to remove one, then add another.";
        case Tip::nodeType:
            return "EQ node type changed. Bell is precise, shelves shape tone, and cuts act as filters. Right-click a node to swap again.";
        case Tip::nodeQ:
            return "Scroll over an EQ node to change Q. Narrow for surgical cuts; wider for smoother tone shaping.";
    }
    return {};
}
