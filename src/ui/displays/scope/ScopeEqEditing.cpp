/*
 * Handles the mouse on the scope's EQ nodes: it finds the node under the pointer, turns drags,
 * wheel turns and double-clicks into frequency, gain and Q, and hands these to the callbacks
 * installed on the panel. Nodes are placed from the state that setEqOverlayState last copied in,
 * so most edits show once a new state arrives; a dragged MUD or BOX centre is previewed here
 * meanwhile. A press records where the drag began, each drag event works from that record, and the
 * release ends it.
 */
#include "ui/displays/scope/ScopeEqEditing.h"

#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeEqPlot.h"
#include "ui/displays/scope/ScopeEqResponse.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <cmath>
#include <iterator>
#include <optional>

namespace
{
using Node = ScopePanel::DraggedNode;
using State = ScopeFeed::EqOverlayState;

constexpr float filterNodeAboveHz = 21.0f; // a filter at its end stop is off and has no node
constexpr float filterNodeBelowHz = 19900.0f;
constexpr float halfPowerDb = -3.0103f; // 10 log10 0.5: where a filter's cut-off lies
constexpr float mudNodeDb = -4.0f;
constexpr float boxNodeDb = -9.0f;
constexpr float nodeRadius = 12.0f;
// The cleanup discs are drawn 38 pixels across, so this catches the pointer up to 3 pixels outside
// their edge.
constexpr float cleanupNodeRadius = 22.0f;
// 100 pixels of vertical drag make 12 dB.
constexpr float dbPerPixelDragged = 0.12f;
// A ratio rather than a fixed amount, so a step up and a step down cancel out; nine steps up about
// double the Q.
constexpr float qStepPerWheelTurn = 1.08f;

bool isParametricBand (Node n)
{
    return n >= Node::band1 && n <= Node::band8;
}

bool isCleanupCentre (Node n)
{
    return n == Node::mudCentre || n == Node::boxCentre;
}

// This test and the tables below rely on the node enumerators running without a gap from highPass
// to band8, with the eight bands last. A new node in between shifts the tables' indices.
bool isNode (Node n)
{
    return n >= Node::highPass && n <= Node::band8;
}

int bandIndex (Node n)
{
    return (int) n - (int) Node::band1;
}

bool isCutType (int type)
{
    return type == ScopeFeed::lowCut || type == ScopeFeed::highCut;
}

/** What the band under a Body, Clarity, Air or parametric node is set to. */
struct BandValues
{
    float hz, gainDb, q;
    int type;
};

// Empty for the filters, the cleanup centres and no node at all; the mouse handlers use that as
// their test for whether a node has a gain, Q and type to edit.
std::optional<BandValues> bandValues (const State& s, Node n)
{
    if (n == Node::body)
        return BandValues { s.bodyHz, s.bodyGainDb, s.bodyQ, s.bodyType };
    if (n == Node::clarity)
        return BandValues { s.clarityHz, s.clarityGainDb, s.clarityQ, s.clarityType };
    if (n == Node::air)
        return BandValues { s.airHz, s.airGainDb, s.airQ, s.airType };
    if (! isParametricBand (n))
        return std::nullopt;
    const auto& band = s.bands[(size_t) bandIndex (n)];
    return BandValues { band.hz, band.gainDb, band.q, band.type };
}

/** The frequency a node stands at and the level it is drawn at. A cleanup centre being dragged stands where the drag
    put it. */
struct Spot
{
    float hz, db;
};

// Callers must rule out Node::none first: whatever isn't a filter or a cleanup centre ends at the
// band lookup, whose result is used unchecked. Passing none as the dragged node gives the state's
// own position, without the preview.
Spot nodeSpot (const ScopeEqEditing& editing, Node dragged, Node n)
{
    const auto& s = editing.eqState;
    const auto previewOr = [&] (float centreHz)
    { return dragged == n && editing.dragPreviewHz > 0.0f ? editing.dragPreviewHz : centreHz; };
    if (n == Node::highPass)
        return { s.hpfHz, s.hpfHz > filterNodeAboveHz ? halfPowerDb : 0.0f };
    if (n == Node::lowPass)
        return { s.lpfHz, s.lpfHz < filterNodeBelowHz ? halfPowerDb : 0.0f };
    if (n == Node::mudCentre)
        return { previewOr (s.mudHz), mudNodeDb };
    if (n == Node::boxCentre)
        return { previewOr (s.boxHz), boxNodeDb };
    const auto band = bandValues (s, n);
    // A cut has no use for its stored gain, so its node stays on the 0 dB line whatever that gain
    // is.
    return { band->hz, isCutType (band->type) ? 0.0f : band->gainDb };
}

/** Where a dragged node may go and how far its gain may move (0: the drag is horizontal only). */
struct DragLimits
{
    float lowestHz, highestHz, maxGainDb;
};

// Cleanup centres and parametric bands must be answered before the table is read, as their indices
// lie beyond its five rows. The table is in enumerator order from highPass, and the node must not
// be none.
DragLimits dragLimits (Node n, float fmax)
{
    if (isCleanupCentre (n))
        return { 20.0f, fmax, 0.0f };
    if (isParametricBand (n))
        return { 20.0f, 20000.0f, ScopeEqPlot::rangeDb };
    static constexpr DragLimits filtersAndFixedBands[] = {
        { 20.0f, 2000.0f, 0.0f },     // high-pass
        { 1000.0f, 20000.0f, 0.0f },  // low-pass
        { 50.0f, 250.0f, 12.0f },     // Body
        { 1000.0f, 6000.0f, 12.0f },  // Clarity
        { 6000.0f, 16000.0f, 12.0f }, // Air
    };
    return filtersAndFixedBands[(int) n - (int) Node::highPass];
}

// A difference of exactly the tolerance doesn't count as a move.
bool moved (float a, float b, float tolerance)
{
    return std::abs (a - b) > tolerance;
}

/** Whether the curve drawn from `was` would look different drawn from `now`. The present cleanup cuts and colour
    readings are left out: their smoothed copies decide. */
bool curveMoved (const State& was, const State& now)
{
    // The filters are held to a finer step than the bands: a high-pass going from 80.0 to 80.2 Hz
    // has the curve built again, while Body going from 120.0 to 120.8 Hz doesn't.
    constexpr float filterHz = 0.1f;
    constexpr float hz = 1.0f;
    constexpr float level = 0.01f;
    constexpr float q = 0.005f;

    if (was.enabled != now.enabled || was.cleanupView != now.cleanupView || was.colourView != now.colourView
        || was.bodyType != now.bodyType || was.clarityType != now.clarityType || was.airType != now.airType)
        return true;
    if (moved (was.hpfHz, now.hpfHz, filterHz) || moved (was.lpfHz, now.lpfHz, filterHz))
        return true;
    if (moved (was.bodyHz, now.bodyHz, hz) || moved (was.clarityHz, now.clarityHz, hz) || moved (was.airHz, now.airHz, hz)
        || moved (was.mudHz, now.mudHz, hz) || moved (was.boxHz, now.boxHz, hz))
        return true;
    if (moved (was.bodyGainDb, now.bodyGainDb, level) || moved (was.clarityGainDb, now.clarityGainDb, level)
        || moved (was.airGainDb, now.airGainDb, level) || moved (was.mudAmount, now.mudAmount, level)
        || moved (was.boxAmount, now.boxAmount, level) || moved (was.cleanupSelector, now.cleanupSelector, level)
        || moved (was.cleanupExtra, now.cleanupExtra, level))
        return true;
    if (moved (was.bodyQ, now.bodyQ, q) || moved (was.clarityQ, now.clarityQ, q) || moved (was.airQ, now.airQ, q))
        return true;
    for (size_t i = 0; i < was.colourAmounts.size(); ++i)
        if (moved (was.colourAmounts[i], now.colourAmounts[i], level))
            return true;
    // A band that is off in both states is compared all the same, so changing its values costs a
    // rebuild that alters nothing on screen.
    for (size_t i = 0; i < was.bands.size(); ++i)
    {
        const auto& a = was.bands[i];
        const auto& b = now.bands[i];
        if (a.on != b.on || a.type != b.type || moved (a.hz, b.hz, hz) || moved (a.gainDb, b.gainDb, level) || moved (a.q, b.q, q))
            return true;
    }
    return false;
}

// The texts are in enumerator order from highPass, with the parametric bands answered beforehand;
// the node must not be none.
const char* nodeTooltip (Node n)
{
    if (isParametricBand (n))
        return "Parametric EQ - drag to adjust, scroll for Q, right-click to change band type, double-click to remove";
    static constexpr const char* filterFixedAndCleanupNodes[] = {
        "High-pass filter - drag left/right to change cutoff frequency",
        "Low-pass filter - drag left/right to change cutoff frequency",
        "Body EQ - drag to adjust, scroll for Q, right-click to change band type",
        "Clarity EQ - drag to adjust, scroll for Q, right-click to change band type",
        "Air EQ - drag to adjust, scroll for Q, right-click to change band type",
        "MUD cleanup center - drag horizontally to place it freely; use the MUD knob for reduction depth",
        "BOX cleanup center - drag horizontally to place it freely; use the BOX knob for reduction depth",
    };
    return filterFixedAndCleanupNodes[(int) n - (int) Node::highPass];
}
} // namespace

void ScopePanel::setEqOverlayState (const EqOverlayState& state)
{
    auto& editing = *eqEditing;
    // The comparison has to come before the copy, or there would be nothing left to compare. The
    // flag is only ever raised here, so a rebuild still pending from an earlier state isn't lost
    // when the next one brings no change.
    if (curveMoved (editing.eqState, state))
        editing.eqCurveDirty = true;
    editing.eqState = state;
}

// Gives the origin for an empty plot or for no node, so a caller that needs to tell this from a
// real position must check first. The panel's dragged node is passed on so that a cleanup centre
// in mid-drag is found where it is shown.
juce::Point<float> ScopePanel::getEqNodePosition (DraggedNode node) const
{
    const ScopeEqPlot plot (plotBounds, sampleRate);
    if (plot.isEmpty() || ! isNode (node))
        return {};
    const auto spot = nodeSpot (*eqEditing, draggedNode, node);
    return { plot.xForHz (spot.hz), plot.yForDb (spot.db) };
}

// The first node within reach wins, not the nearest, so the order of the tests is the order of
// precedence: filters, parametric bands by index, the fixed bands, then the cleanup centres. A
// parametric band lying on top of Body is the one that gets grabbed. The filters can be hit even
// while the EQ is off.
ScopePanel::DraggedNode ScopePanel::hitTestEqNode (juce::Point<float> point) const
{
    if (plotBounds.isEmpty())
        return DraggedNode::none;
    const auto& s = eqEditing->eqState;
    const auto near = [&] (DraggedNode node, float radius)
    { return getEqNodePosition (node).getDistanceFrom (point) <= radius; };

    if (s.hpfHz > filterNodeAboveHz && near (DraggedNode::highPass, nodeRadius))
        return DraggedNode::highPass;
    if (s.lpfHz < filterNodeBelowHz && near (DraggedNode::lowPass, nodeRadius))
        return DraggedNode::lowPass;
    if (s.enabled)
    {
        for (size_t i = 0; i < s.bands.size(); ++i)
            if (const auto node = (DraggedNode) ((int) DraggedNode::band1 + (int) i); s.bands[i].on && near (node, nodeRadius))
                return node;
        for (const auto node : { DraggedNode::body, DraggedNode::clarity, DraggedNode::air })
            if (near (node, nodeRadius))
                return node;
    }
    if (s.cleanupView)
        for (const auto node : { DraggedNode::mudCentre, DraggedNode::boxCentre })
            if (near (node, cleanupNodeRadius))
                return node;
    return DraggedNode::none;
}

// The cleanup cuts are the smoothed copies kept for the animation, not those in the state, which
// is why curveMoved doesn't look at the latter.
float ScopePanel::computeEqResponseDb (float hz) const
{
    return ScopeEqResponse::totalDb (eqEditing->eqState, overlays->cleanupCutSmooth, hz);
}

void ScopePanel::mouseMove (const juce::MouseEvent& e)
{
    mouseOverPanel = e.getPosition();
    setMouseCursor (hitTestEqNode (e.position) != DraggedNode::none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (draggedNode == DraggedNode::none && plotBounds.contains (e.getPosition()))
        repaintPlotArea(); // the hover readout
}

void ScopePanel::mouseDown (const juce::MouseEvent& e)
{
    mouseOverPanel = e.getPosition();
    auto& editing = *eqEditing;
    const auto node = hitTestEqNode (e.position);
    const auto band = bandValues (editing.eqState, node);
    // A right-click opens the type menu only over a node that has a type, and only with someone to
    // take the answer. Otherwise, as on a filter, it goes on and starts a drag like a left click.
    if (e.mods.isPopupMenu() && band && band->type >= 0 && onBandTypeChosen)
    {
        showBandTypeMenu (node, band->type, e.getScreenPosition());
        return;
    }

    draggedNode = node;
    if (node == DraggedNode::none)
        return;
    markEqFocus();

    const auto spot = nodeSpot (editing, DraggedNode::none, node);
    editing.dragStartPos = e.position;
    // Starting from the present centre keeps the node in place until the first movement. For other
    // nodes 0 means no preview, which nodeSpot and mouseUp both test for.
    editing.dragPreviewHz = isCleanupCentre (node) ? spot.hz : 0.0f;
    editing.dragStartHz = spot.hz;
    editing.dragStartDb = band ? band->gainDb : 0.0f;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

// The frequency is read straight from the pointer's column, but the gain is the gain at the press
// plus the distance moved since. Pressed at y = 200 with +2 dB and dragged to y = 150, a Body node
// gets 2 + 0.12 * 50 = 8 dB. Working from the press, not from the previous event, means a limit
// passed on the way loses nothing when the pointer comes back.
void ScopePanel::mouseDrag (const juce::MouseEvent& e)
{
    mouseOverPanel = e.getPosition();
    if (draggedNode == DraggedNode::none || ! onNodeDragged)
        return;
    auto& editing = *eqEditing;
    const ScopeEqPlot plot (plotBounds, sampleRate);
    const auto limits = dragLimits (draggedNode, plot.fmax);
    const auto hz = juce::jlimit (limits.lowestHz, limits.highestHz, plot.hzForX (e.position.x));
    const auto band = bandValues (editing.eqState, draggedNode);
    const auto raisedBy = editing.dragStartPos.y - e.position.y;
    const auto gainDb = band && ! isCutType (band->type)
                            ? juce::jlimit (-limits.maxGainDb, limits.maxGainDb, editing.dragStartDb + dbPerPixelDragged * raisedBy)
                            : 0.0f;
    // Renewed with each drag event, so the focus time counts from the latest movement and not from
    // the press.
    markEqFocus();
    if (! std::isfinite (hz) || ! std::isfinite (gainDb))
        return; // a plot or rate without a frequency scale: nothing worth writing
    // Set ahead of the callback and the repaint, so the centre is drawn at the pointer without
    // waiting for a new state.
    if (isCleanupCentre (draggedNode))
        editing.dragPreviewHz = hz;
    // Nodes without a gain, cuts included, report 0 dB here.
    onNodeDragged (draggedNode, hz, gainDb);
    repaint();
}

void ScopePanel::mouseUp (const juce::MouseEvent&)
{
    auto& editing = *eqEditing;
    if (editing.dragPreviewHz > 0.0f && isCleanupCentre (draggedNode))
    {
        // The centre stays where it was dropped until the editor's next view says where the parameter put it.
        (draggedNode == DraggedNode::mudCentre ? editing.eqState.mudHz : editing.eqState.boxHz) = editing.dragPreviewHz;
        // Raised by hand because the value has just been written into the state: when the next one
        // arrives with the same centre, curveMoved finds no difference and wouldn't ask for the
        // rebuild.
        editing.eqCurveDirty = true;
    }
    // Cleared only now, since the drop above needs both the node and the preview to know which
    // centre to write and where.
    draggedNode = DraggedNode::none;
    editing.dragPreviewHz = 0.0f;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// Takes a parametric band away, resets another node, or adds a band on empty plot, in that order.
// Without a removal callback a parametric band is offered for reset instead.
void ScopePanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto node = hitTestEqNode (e.position);
    if (isParametricBand (node) && onBandRemoved)
    {
        onBandRemoved (bandIndex (node));
        return;
    }
    if (node != DraggedNode::none)
    {
        if (onNodeReset)
            onNodeReset (node);
        // Returns even when no reset callback is set, so that a double-click on a node never adds
        // a band on top of it.
        return;
    }

    const auto& s = eqEditing->eqState;
    const ScopeEqPlot plot (plotBounds, sampleRate);
    if (! s.enabled || s.cleanupView || ! onBandAdded || plot.isEmpty() || ! plot.area.contains (e.position))
        return;
    const auto hz = plot.hzForX (e.position.x);
    // The height of the click sets the new band's gain, so it appears at the place clicked.
    const auto gainDb = plot.dbForY (e.position.y);
    if (! std::isfinite (hz) || ! std::isfinite (gainDb))
        return;
    onBandAdded (hz, gainDb);
    repaint();
}

void ScopePanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto node = hitTestEqNode (e.position);
    const auto band = bandValues (eqEditing->eqState, node);
    // Filters and cleanup centres have no Q, so over them the wheel passes on as it does over
    // empty plot.
    if (! band || ! onNodeQChanged)
    {
        juce::Component::mouseWheelMove (e, wheel); // the editor scrolls or ignores it, as over any plain component
        return;
    }
    // Only the direction counts, not how far the wheel went: a Q of 1.0 becomes 1.08 or about
    // 0.93.
    const auto stepped = wheel.deltaY > 0.0f ? band->q * qStepPerWheelTurn : band->q * (1.0f / qStepPerWheelTurn);
    // The fixed bands have the narrower range: Body at 2.9 would step to 3.13 and stops at 3.0,
    // where a parametric band goes on up to 10.
    const auto q = isParametricBand (node) ? juce::jlimit (0.1f, 10.0f, stepped) : juce::jlimit (0.3f, 3.0f, stepped);
    if (! std::isfinite (q))
        return;
    onNodeQChanged (node, q);
    repaint();
}

juce::String ScopePanel::getTooltip()
{
    const auto position = pointer().position;
    const auto& s = eqEditing->eqState;
    // With the EQ off a filter node can still be hit, but the general analyzer text is given
    // instead of the node's.
    if (const auto node = hitTestEqNode (position.toFloat()); node != DraggedNode::none && s.enabled)
        return nodeTooltip (node);
    if (! plotBounds.contains (position))
        return {};
    if (! s.enabled)
        return "Spectrum analyzer - shows the selected input or processed output frequency content";
    if (s.cleanupView)
        return "Cleanup scope - drag MUD and BOX horizontally to place their centers; TUNE moves both; Amount changes reduction only";
    return "Spectrum analyzer - double-click empty space to add an EQ band; drag nodes, scroll for Q, right-click type";
}

void ScopePanel::showBandTypeMenu (DraggedNode node, int currentType, juce::Point<int> screenPosition)
{
    // The names are in the order of the type numbers, which index them and are handed back to the
    // callback; reordering them would change what a choice sets.
    static constexpr const char* typeNames[] = { "Bell", "Low Shelf", "High Shelf", "Low Cut", "High Cut" };
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Item numbers start at 1 because a popup menu answers 0 when it is dismissed without a
    // choice; the callback below takes the 1 off again.
    for (int type = 0; type < (int) std::size (typeNames); ++type)
        menu.addItem (type + 1, typeNames[type], true, type == currentType);

    // The menu closes with the panel; the answer reaches the callback installed when it opened, while the panel lives.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 })
                            .withDeletionCheck (*this),
                        [scope = juce::Component::SafePointer<ScopePanel> (this), chosen = onBandTypeChosen, node] (int item)
                        {
                            if (scope != nullptr && item >= 1 && item <= (int) std::size (typeNames))
                                chosen (node, item - 1);
                        });
}

// Makes the EQ the section in focus as of now. The time is stored in seconds, so a clock reading
// of 2500 ms becomes 2.5.
void ScopePanel::markEqFocus()
{
    overlays->focusSection = SectionID::eq;
    overlays->focusSectionTime = UiClock::current().highResolutionMs() * 0.001;
}
