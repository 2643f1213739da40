/*
 * Sends synthetic mouse gestures and EQ states to a scope and checks which node answers, what the
 * recorded callbacks receive and when the curve is marked for rebuilding. Most cases follow one
 * path: take a state from EqScope::eqOn(), change it, hand it over with show(), ask at() or
 * point() for a position, send the gesture there, then read calls or the editing state. A state
 * changed locally reaches the scope only through another show(). Pixel figures rest on the
 * fixture's 528 x 186 plot, whose height spans +18 to -18 dB, about 5.17 px per dB.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <cmath>
#include <functional>

namespace
{
using Node = ScopePanel::DraggedNode;
using State = ScopeFeed::EqOverlayState;

// Turns a band's number, counted from 1, into its node. The state's array counts from 0, so band
// (3) goes with bands[2]. The arithmetic needs the band enumerators to follow band1 without a gap.
Node band (int number)
{
    return (Node) ((int) Node::band1 + number - 1);
}

/** Every node at 1 kHz; filters, bands and tone bands at the filters' -3 dB, MUD 5 px below them. */
State everyNodeOnOnePoint()
{
    auto s = EqScope::eqOn();
    // MUD and BOX can be grabbed on the cleanup page only, while the filters, tone bands and
    // parametric bands stay grabbable there, so this page lets all of them compete for one spot.
    s.cleanupView = true;
    s.hpfHz = s.lpfHz = s.bodyHz = s.clarityHz = s.airHz = s.mudHz = 1000.0f;
    // The filter nodes stand at 10 log10 (1/2) = -3.0103 dB, so bells with this gain land exactly
    // on them. MUD stands at -4 dB, 0.99 dB lower, which at 186 / 36 px per dB gives the 5 px.
    s.bodyGainDb = s.clarityGainDb = s.airGainDb = -3.0103f;
    for (auto& b : s.bands)
        b = { true, 1000.0f, -3.0103f, 1.0f, ScopeFeed::bell };
    return s;
}

/** Whether the values that the tolerance cases change are the same in both. */
bool sameChangedValues (const State& a, const State& b)
{
    // The comparison is exact, because a change too small to mark the curve must still be stored.
    // A new tolerance case that touches another field needs that field here, or the test would not
    // notice a value that was dropped.
    const auto& x = a.bands[3];
    const auto& y = b.bands[3];
    return a.enabled == b.enabled && a.colourView == b.colourView && a.clarityType == b.clarityType && a.hpfHz == b.hpfHz
           && a.lpfHz == b.lpfHz && a.clarityHz == b.clarityHz && a.boxHz == b.boxHz && a.bodyGainDb == b.bodyGainDb
           && a.airQ == b.airQ && a.colourAmounts == b.colourAmounts && a.cleanupExtra == b.cleanupExtra && a.mudCutDb == b.mudCutDb
           && a.boxCutDb == b.boxCutDb && a.colourLive == b.colourLive && a.colourReadings == b.colourReadings
           && a.autoMudHz == b.autoMudHz && a.autoBoxHz == b.autoBoxHz && a.autoMarkerFade == b.autoMarkerFade && x.on == y.on
           && x.hz == y.hz && x.q == y.q && x.type == y.type;
}

/** Moves a node out of the way of the others, or switches it off. */
void takeAway (State& s, Node n)
{
    // The filters go to the ends of their range, where they count as off: 20 Hz is below the 21 Hz
    // limit and 20000 Hz above the 19900 Hz one. The other fixed nodes move far away from 1 kHz.
    // The band branch stands last since it accepts any enumerator from band1 up and uses the
    // distance from band1 as the array index.
    if (n == Node::highPass)
        s.hpfHz = 20.0f;
    else if (n == Node::lowPass)
        s.lpfHz = 20000.0f;
    else if (n == Node::body)
        s.bodyHz = 60.0f;
    else if (n == Node::clarity)
        s.clarityHz = 6000.0f;
    else if (n == Node::air)
        s.airHz = 15000.0f;
    else if (n == Node::mudCentre)
        s.mudHz = 60.0f;
    else if (n >= Node::band1)
        s.bands[(size_t) ((int) n - (int) Node::band1)].on = false;
}
} // namespace

TEST (ScopeEqNodes, OnOnePointTheFiltersWinThenTheBandsTheToneBandsMudAndBox)
{
    EqScope f;
    auto s = everyNodeOnOnePoint();
    const auto spot = f.point (1000.0f, -3.0103f);
    // The expected priority, highest first. Distance does not decide here: all but MUD are at
    // distance 0 from the spot, and MUD, 5 px away, is still well within its reach.
    const Node order[] = { Node::highPass, Node::lowPass, band (1), band (2), band (3), band (4), band (5), band (6),
                           band (7), band (8), Node::body, Node::clarity, Node::air, Node::mudCentre };
    for (const auto expected : order)
    {
        // takeAway() changes only the local state, so each pass shows it again. The winner of the
        // pass before has left by then, and the next node in the order must answer at the same
        // spot.
        f.show (s);
        EXPECT_EQ (f.scope.hitTestEqNode (spot), expected);
        takeAway (s, expected);
    }
    f.show (s);
    // BOX is still on the page, but at -9 dB it stands about 31 px below the spot, beyond its 22
    // px reach whatever its frequency.
    EXPECT_EQ (f.scope.hitTestEqNode (spot), Node::none);

    // MUD (-4 dB) and BOX (-9 dB) on one frequency: halfway between them both are in reach, MUD first.
    s.mudHz = s.boxHz = 1000.0f;
    f.show (s);
    // The two centres are 5 dB apart, 5 x 186 / 36 = 25.8 px, so the midpoint is 12.9 px from
    // either. That is inside the 22 px reach of a cleanup node, though it would be outside the 12
    // px reach of the other kinds.
    const auto between = (f.at (Node::mudCentre) + f.at (Node::boxCentre)) * 0.5f;
    EXPECT_EQ (f.scope.hitTestEqNode (between), Node::mudCentre);
    // With MUD gone from this frequency the same point must fall to BOX, which proves that BOX was
    // in reach before and lost by order alone.
    s.mudHz = 60.0f;
    f.show (s);
    EXPECT_EQ (f.scope.hitTestEqNode (between), Node::boxCentre);
}

TEST (ScopeEqNodes, NodesSitAtTheirFrequencyAndLevelAndReachTheirRadius)
{
    EqScope f;
    auto s = EqScope::eqOn();
    s.cleanupView = true;
    s.hpfHz = 120.0f;
    s.lpfHz = 12000.0f;
    s.bodyGainDb = 6.0f;
    s.clarityType = ScopeFeed::lowCut; // a cut stands on the 0 dB line whatever its gain
    s.clarityGainDb = 9.0f;
    // -20 dB is 2 dB below the plot's range, so the node has to be held at the edge to stay
    // visible and grabbable.
    s.bands[4] = { true, 2500.0f, -20.0f, 1.0f, ScopeFeed::bell };
    f.show (s);

    const auto plot = f.plot();
    EXPECT_EQ (f.at (Node::highPass), f.point (120.0f, -3.0103f));
    EXPECT_EQ (f.at (Node::lowPass), f.point (12000.0f, -3.0103f));
    EXPECT_EQ (f.at (Node::body), f.point (105.0f, 6.0f));
    EXPECT_EQ (f.at (Node::clarity), f.point (3000.0f, 0.0f));
    EXPECT_EQ (f.at (band (5)).y, plot.area.getBottom()) << "below -18 dB: the bottom edge";
    // The height above the bottom edge is the share of the 36 dB range: (18 - 4) / 36 = 0.389 for
    // MUD and (18 - 9) / 36 = 0.25 for BOX. The wider tolerance for MUD covers the rounding of
    // 0.389.
    EXPECT_NEAR (plot.area.getBottom() - f.at (Node::mudCentre).y, 0.389f * 186.0f, 0.1f);
    EXPECT_NEAR (plot.area.getBottom() - f.at (Node::boxCentre).y, 0.25f * 186.0f, 1.0e-3f);
    // Asking for no node gives the origin, which a caller can't tell from a real position by the
    // value alone.
    EXPECT_EQ (f.at (Node::none), juce::Point<float>());

    struct Reach
    {
        Node node;
        float distance;
        bool hits;
    };
    // Each pair brackets a radius: 12 px for filters, tone bands and parametric bands, 22 px for
    // the cleanup centres. The limit itself still hits, and a tenth of a pixel more misses.
    for (const auto& r : { Reach { Node::body, 12.0f, true }, Reach { Node::body, 12.1f, false }, Reach { band (5), 12.0f, true },
                           Reach { band (5), 12.1f, false }, Reach { Node::highPass, 12.0f, true }, Reach { Node::highPass, 12.1f, false },
                           Reach { Node::mudCentre, 22.0f, true }, Reach { Node::mudCentre, 22.1f, false },
                           Reach { Node::boxCentre, 22.0f, true }, Reach { Node::boxCentre, 22.1f, false } })
    {
        // Straight up from the centre the distance is purely vertical, so r.distance is the exact
        // distance to the node. Going up also keeps the point inside the plot for band 5, which
        // sits on the bottom edge.
        const auto above = f.at (r.node) - juce::Point<float> (0.0f, r.distance);
        EXPECT_EQ (f.scope.hitTestEqNode (above), r.hits ? r.node : Node::none) << (int) r.node << " at " << r.distance << " px";
    }
}

TEST (ScopeEqNodes, WhichNodesCanBeGrabbedFollowsTheFiltersTheEqSwitchAndThePage)
{
    struct Case
    {
        const char* what;
        std::function<void (State&)> set;
        Node node;
        bool grabbable;
    };
    // The cases pin three separate rules. A filter depends only on its cutoff and stays grabbable
    // with the EQ off; tone and parametric bands need the EQ on, and the latter their own switch
    // too; MUD and BOX need the cleanup page but not the EQ.
    const Case cases[] = {
        { "high-pass at 21 Hz is off", [] (State& s)
          { s.hpfHz = 21.0f; },
          Node::highPass, false },
        { "high-pass just above 21 Hz", [] (State& s)
          { s.hpfHz = 21.5f; },
          Node::highPass, true },
        { "low-pass at 19900 Hz is off", [] (State& s)
          { s.lpfHz = 19900.0f; },
          Node::lowPass, false },
        { "low-pass just below 19900 Hz", [] (State& s)
          { s.lpfHz = 19899.0f; },
          Node::lowPass, true },
        { "high-pass with the EQ off", [] (State& s)
          { s.enabled = false, s.hpfHz = 200.0f; },
          Node::highPass, true },
        { "low-pass with the EQ off", [] (State& s)
          { s.enabled = false, s.lpfHz = 8000.0f; },
          Node::lowPass, true },
        { "Body with the EQ off", [] (State& s)
          { s.enabled = false; },
          Node::body, false },
        { "Air with the EQ on", [] (State&) {}, Node::air, true },
        { "a band switched on, EQ off", [] (State& s)
          { s.enabled = false, s.bands[2].on = true; },
          band (3), false },
        { "a band switched off", [] (State&) {}, band (3), false },
        { "a band switched on", [] (State& s)
          { s.bands[2].on = true; },
          band (3), true },
        { "MUD off the cleanup page", [] (State&) {}, Node::mudCentre, false },
        { "MUD on the cleanup page, EQ off", [] (State& s)
          { s.enabled = false, s.cleanupView = true; },
          Node::mudCentre, true },
        { "BOX on the cleanup page, EQ off", [] (State& s)
          { s.enabled = false, s.cleanupView = true; },
          Node::boxCentre, true },
    };
    for (const auto& c : cases)
    {
        EqScope f;
        auto s = EqScope::eqOn();
        // At 400 Hz band 3 is clear of Body at 105 Hz and Clarity at 3 kHz. Were it on top of
        // another node, a case that expects no hit would find that neighbour instead.
        s.bands[2].hz = 400.0f;
        c.set (s);
        f.show (s);
        EXPECT_EQ (f.scope.hitTestEqNode (f.at (c.node)), c.grabbable ? c.node : Node::none) << c.what;
    }

    // The plot takes 186 of the usual 250 px of height, leaving 64 px for the margins, so a height
    // of 16 px has no room for a plot.
    EqScope tooLow (568, 16);
    auto s = everyNodeOnOnePoint();
    tooLow.show (s);
    EXPECT_TRUE (tooLow.scope.getPlotBounds().isEmpty());
    EXPECT_EQ (tooLow.at (Node::highPass), juce::Point<float>()) << "no plot, no node";
    // Without a plot the high-pass position is the origin, so this press is at distance 0 from it.
    // Comparing distances alone would report a hit; the hit test has to notice the empty plot.
    EXPECT_EQ (tooLow.scope.hitTestEqNode ({}), Node::none);
    EXPECT_EQ (tooLow.scope.hitTestEqNode ({ 20.0f, 20.0f }), Node::none);
}

TEST (ScopeEqNodes, ADragSendsTheNodesFrequencyAndGainWithinItsRangeAndMarksTheEqFocus)
{
    struct Case
    {
        Node node;
        float lowestHz, highestHz;
        float gainUpDb, gainDownDb; // 150 px up, 150 px down
        // The default changes nothing, for nodes that can be grabbed in the plain eqOn() state.
        std::function<void (State&)> set = [] (State&) {};
    };
    // The mouse goes 40 px past either side of the plot, so the frequencies are the ends of each
    // node's own range. A gain moves 3 dB per 25 px, so 150 px ask for 18 dB: tone bands stop at
    // 12 dB and parametric bands reach their full 18 dB. Filters, cleanup centres and cut types
    // send 0 dB, even the low cut whose stored gain is 6 dB.
    const Case cases[] = {
        { Node::highPass, 20.0f, 2000.0f, 0.0f, 0.0f, [] (State& s)
          { s.hpfHz = 100.0f; } },
        { Node::lowPass, 1000.0f, 20000.0f, 0.0f, 0.0f, [] (State& s)
          { s.lpfHz = 8000.0f; } },
        { Node::body, 50.0f, 250.0f, 12.0f, -12.0f },
        { Node::clarity, 1000.0f, 6000.0f, 12.0f, -12.0f },
        { Node::air, 6000.0f, 16000.0f, 12.0f, -12.0f },
        { Node::air, 6000.0f, 16000.0f, 0.0f, 0.0f, [] (State& s)
          { s.airType = ScopeFeed::highCut; } },
        { Node::mudCentre, 20.0f, 20000.0f, 0.0f, 0.0f, [] (State& s)
          { s.cleanupView = true; } },
        { Node::boxCentre, 20.0f, 20000.0f, 0.0f, 0.0f, [] (State& s)
          { s.cleanupView = true; } },
        { band (1), 20.0f, 20000.0f, 18.0f, -18.0f, [] (State& s)
          { s.bands[0].on = true; } },
        { band (8), 20.0f, 20000.0f, 18.0f, -18.0f, [] (State& s)
          { s.bands[7] = { true, 300.0f, 0.0f, 1.0f, ScopeFeed::lowShelf }; } },
        { band (8), 20.0f, 20000.0f, 0.0f, 0.0f, [] (State& s)
          { s.bands[7] = { true, 300.0f, 6.0f, 1.0f, ScopeFeed::lowCut }; } },
    };
    for (const auto& c : cases)
    {
        EqScope f;
        auto s = EqScope::eqOn();
        c.set (s);
        f.show (s);
        // The start is kept because both moves are measured from it. The second one ends 150 px
        // below the press, not 150 px below the first move.
        const auto start = f.at (c.node);
        const auto plot = f.plot().area;
        // The clock is set in milliseconds and the focus time read in seconds, so 6000 here
        // becomes 6.0 there.
        f.placed.clock.setNow (5000.0);

        f.press (start);
        ASSERT_EQ (f.scope.getDraggedNode(), c.node) << (int) c.node;
        f.dragTo ({ plot.getX() - 40.0f, start.y - 150.0f });
        f.placed.clock.setNow (6000.0);
        f.dragTo ({ plot.getRight() + 40.0f, start.y + 150.0f });
        f.release ({ plot.getRight() + 40.0f, start.y + 150.0f });

        // Two moves give two calls, so neither the press nor the release sends a value of its own.
        // The assertion also guards the two element reads that follow.
        ASSERT_EQ (f.calls.dragged.size(), 2u) << (int) c.node;
        const auto& [node1, hz1, db1] = f.calls.dragged[0];
        const auto& [node2, hz2, db2] = f.calls.dragged[1];
        EXPECT_EQ (node1, c.node);
        EXPECT_EQ (node2, c.node);
        EXPECT_FLOAT_EQ (hz1, c.lowestHz) << (int) c.node;
        EXPECT_FLOAT_EQ (hz2, c.highestHz) << (int) c.node;
        EXPECT_FLOAT_EQ (db1, c.gainUpDb) << (int) c.node;
        EXPECT_FLOAT_EQ (db2, c.gainDownDb) << (int) c.node;
        EXPECT_EQ (f.scope.getOverlayAnimation().focusSection, SectionID::eq);
        EXPECT_DOUBLE_EQ (f.scope.getOverlayAnimation().focusSectionTime, 6.0) << "each step stamps the focus";
        EXPECT_EQ (f.scope.getDraggedNode(), Node::none) << "released";
    }
}

// Covers the two ways a drag reads the mouse: the gain is relative to the press, the frequency is
// taken from the mouse's x itself. Grabbing a node off its centre therefore makes no jump in gain.
TEST (ScopeEqNodes, ADraggedGainMovesFromWhereItWasAtTheMouseXsFrequency)
{
    EqScope f;
    auto s = EqScope::eqOn();
    s.bodyGainDb = 3.0f;
    s.bands[1] = { true, 2000.0f, -6.0f, 1.0f, ScopeFeed::bell };
    f.show (s);

    f.press (f.at (Node::body) + juce::Point<float> (2.0f, 3.0f)); // a little off the node's centre
    // The press was 3 px below the centre, so ending at 3 - 25 px means exactly 25 px up. In x the
    // mouse returns from 2 px off to the centre, and the result is Body's own 105 Hz, not 105 Hz
    // less 2 px.
    f.dragTo (f.at (Node::body) + juce::Point<float> (0.0f, 3.0f - 25.0f));
    f.release ({});
    f.press (f.at (band (2)));
    // 50 px down at 0.12 dB per px takes 6 dB off the -6 dB the band started with. The x of 1000
    // Hz replaces the band's 2000 Hz directly.
    f.dragTo ({ f.point (1000.0f, 0.0f).x, f.at (band (2)).y + 50.0f });
    f.release ({});

    ASSERT_EQ (f.calls.dragged.size(), 2u);
    EXPECT_NEAR (std::get<1> (f.calls.dragged[0]), 105.0f, 0.01f);
    EXPECT_NEAR (std::get<2> (f.calls.dragged[0]), 6.0f, 1.0e-4f) << "+3 dB and 25 px up";
    EXPECT_NEAR (std::get<1> (f.calls.dragged[1]), 1000.0f, 0.1f);
    EXPECT_NEAR (std::get<2> (f.calls.dragged[1]), -12.0f, 1.0e-4f) << "-6 dB and 50 px down";
}

TEST (ScopeEqNodes, ACleanupCentreFollowsTheDragAndStaysWhereItWasDroppedUntilTheNextState)
{
    EqScope f;
    auto s = EqScope::eqOn();
    s.cleanupView = true;
    f.show (s);
    // Cleared after the first show() so that a set flag later on can only come from the drag and
    // its drop.
    f.scope.getEqEditing().eqCurveDirty = false;

    f.press (f.at (Node::mudCentre));
    // The press alone starts the preview, at the centre's present frequency, so the node does not
    // move before the mouse does.
    EXPECT_FLOAT_EQ (f.scope.getEqEditing().dragPreviewHz, 250.0f);
    const auto to400 = f.point (400.0f, -4.0f);
    f.dragTo (to400);
    EXPECT_NEAR (f.at (Node::mudCentre).x, to400.x, 1.0e-3f) << "the node follows the mouse";
    // During the drag the preview lives beside the state: the position follows it while the stored
    // MUD frequency keeps its 250 Hz.
    EXPECT_FLOAT_EQ (f.shown().mudHz, 250.0f) << "the view is the editor's until the release";
    f.release (to400);

    // The release writes the preview into the shown state and sets the preview back to 0, which
    // stands for no preview. Without that write the node would jump back to 250 Hz until the next
    // state arrived.
    EXPECT_NEAR (f.shown().mudHz, 400.0f, 0.05f);
    EXPECT_NEAR (f.at (Node::mudCentre).x, to400.x, 1.0e-3f);
    EXPECT_FLOAT_EQ (f.scope.getEqEditing().dragPreviewHz, 0.0f);
    EXPECT_TRUE (f.scope.getEqEditing().eqCurveDirty) << "the curve follows the dropped centre";
    ASSERT_EQ (f.calls.dragged.size(), 1u);
    EXPECT_NEAR (std::get<1> (f.calls.dragged[0]), 400.0f, 0.05f);

    // The local state still says 250 Hz, so showing it stands for an editor that did not accept
    // the move. The dropped centre must give way to it.
    f.show (s);
    EXPECT_FLOAT_EQ (f.at (Node::mudCentre).x, f.point (250.0f, 0.0f).x) << "the next state decides";
}

TEST (ScopeEqNodes, WithoutTheDragCallbackAPressStillGrabsButNothingMoves)
{
    EqScope f;
    f.show (EqScope::eqOn());
    // The fixture installs all six recorders, so a missing callback has to be made by hand.
    // Calling an empty std::function throws, so the drag must check for one first.
    f.scope.onNodeDragged = nullptr;
    f.press (f.at (Node::body));
    EXPECT_EQ (f.scope.getDraggedNode(), Node::body);
    f.dragTo (f.at (Node::body) - juce::Point<float> (30.0f, 30.0f));
    EXPECT_TRUE (f.calls.none());
    f.release ({});

    // 16 px below the top edge is a level of about 15 dB, far above the nodes of the default
    // state.
    f.press ({ 300.0f, 60.0f }); // empty plot
    EXPECT_EQ (f.scope.getDraggedNode(), Node::none);
    f.dragTo ({ 320.0f, 80.0f });
    EXPECT_TRUE (f.calls.none());
}

TEST (ScopeEqNodes, ARightPressOnAFilterOrOnABandWithoutTypeChoiceStartsADrag)
{
    const auto right = juce::ModifierKeys::rightButtonModifier;
    EqScope f;
    auto s = EqScope::eqOn();
    // 150 Hz lifts the high-pass above the 21 Hz limit at which it counts as off, so there is a
    // filter to press.
    s.hpfHz = 150.0f;
    f.show (s);

    f.press (f.at (Node::highPass), right);
    EXPECT_EQ (f.scope.getDraggedNode(), Node::highPass) << "filters have no type to choose";
    f.dragTo (f.at (Node::highPass) + juce::Point<float> (40.0f, 0.0f));
    f.release ({});
    EXPECT_EQ (f.calls.dragged.size(), 1u);

    // The type choice needs someone to receive it. Without this callback the right button behaves
    // like the left one on Body and begins a drag.
    f.scope.onBandTypeChosen = nullptr;
    f.press (f.at (Node::body), right);
    EXPECT_EQ (f.scope.getDraggedNode(), Node::body);
    f.release ({});
    EXPECT_TRUE (f.calls.typesChosen.empty());
}

TEST (ScopeEqNodes, ADoubleClickRemovesABandResetsANodeOrAddsABandOnTheEmptyPlot)
{
    const auto withBand3 = []
    {
        auto s = EqScope::eqOn();
        s.bands[2] = { true, 700.0f, 4.0f, 1.0f, ScopeFeed::bell };
        return s;
    }();

    {
        EqScope f;
        f.show (withBand3);
        f.doubleClick (f.at (band (3)));
        f.doubleClick (f.at (Node::body));
        // Removal reports the array index, 2 for band 3, while a reset reports the node. Body
        // can't be removed, so the same gesture resets it.
        EXPECT_EQ (f.calls.removed, std::vector<int> { 2 });
        EXPECT_EQ (f.calls.resets, std::vector<Node> { Node::body });

        f.scope.onBandRemoved = nullptr;
        f.doubleClick (f.at (band (3)));
        // The list still holds Body from the earlier double-click, so band 3 is the only new
        // entry.
        EXPECT_EQ (f.calls.resets, (std::vector<Node> { Node::body, band (3) })) << "without removal the band resets";
        EXPECT_TRUE (f.calls.added.empty());
    }
    {
        EqScope f;
        f.show (withBand3);
        const auto plot = f.plot().area; // (20, 44) 528 x 186
        // Mid height is y = 44 + 93 = 137, the 0 dB line. One pixel above the bottom edge is 36 /
        // 186 = 0.19 dB above -18 dB, which is the tolerance used below.
        f.doubleClick ({ 300.0f, plot.getCentreY() });
        f.doubleClick ({ 300.0f, plot.getBottom() - 1.0f });
        f.doubleClick ({ plot.getX(), plot.getY() });
        // The left and top edges belong to the plot and the right edge does not, so this fourth
        // click adds nothing and the count stays at 3.
        f.doubleClick ({ plot.getRight(), 100.0f }); // right of the plot
        ASSERT_EQ (f.calls.added.size(), 3u);
        EXPECT_FLOAT_EQ (f.calls.added[0].first, f.plot().hzForX (300.0f));
        EXPECT_FLOAT_EQ (f.calls.added[0].second, 0.0f) << "mid height";
        EXPECT_NEAR (f.calls.added[1].second, -18.0f, 36.0f / 186.0f) << "the bottom row";
        EXPECT_FLOAT_EQ (f.calls.added[2].first, 20.0f) << "the top left corner";
        EXPECT_FLOAT_EQ (f.calls.added[2].second, 18.0f);
    }
    struct Silent
    {
        const char* what;
        std::function<void (State&)> set;
    };
    for (const auto& c : { Silent { "the cleanup page", [] (State& s)
                                    { s.cleanupView = true; } },
                           Silent { "the EQ off", [] (State& s)
                                    { s.enabled = false; } } })
    {
        EqScope f;
        auto s = withBand3;
        c.set (s);
        f.show (s);
        // The same spot gave a new band at 0 dB above, so silence here comes from the page or the
        // switch and not from the position.
        f.doubleClick ({ 300.0f, 137.0f });
        EXPECT_TRUE (f.calls.none()) << c.what;
    }
}

TEST (ScopeEqNodes, TheWheelStepsQByEightPercentWithinEachBandsRangeAndPassesOnElsewhere)
{
    struct Case
    {
        Node node;
        float q, deltaY, expected;
    };
    // A turn multiplies or divides Q by 1.08, whatever its size: 0.5 and 1.0 both make one step,
    // and a deltaY of 0 counts as down. The result is held to 0.1 to 10 for parametric bands and
    // 0.3 to 3 for tone bands, so 2.9 x 1.08 = 3.13 becomes 3. At a limit the callback still
    // comes, with the unchanged value.
    const Case cases[] = {
        { band (2), 1.0f, 0.5f, 1.08f },
        { band (2), 1.0f, -0.5f, 1.0f / 1.08f },
        { band (2), 10.0f, 1.0f, 10.0f },
        { band (2), 0.1f, -1.0f, 0.1f },
        { Node::body, 0.3f, -1.0f, 0.3f },
        { Node::body, 3.0f, 1.0f, 3.0f },
        { Node::clarity, 0.7f, 1.0f, 0.7f * 1.08f },
        { Node::air, 2.9f, 1.0f, 3.0f },
        { Node::body, 1.0f, 0.0f, 1.0f / 1.08f },
    };
    for (const auto& c : cases)
    {
        EqScope f;
        auto s = EqScope::eqOn();
        s.bands[1] = { true, 500.0f, 0.0f, c.q, ScopeFeed::bell };
        // All three tone bands get the tested Q, so a case can name any of them without its own
        // setup.
        s.bodyQ = s.clarityQ = s.airQ = c.q;
        f.show (s);
        f.wheel (f.at (c.node), c.deltaY);
        ASSERT_EQ (f.calls.qs.size(), 1u);
        EXPECT_EQ (f.calls.qs[0].first, c.node);
        EXPECT_NEAR (f.calls.qs[0].second, c.expected, 1.0e-5f) << (int) c.node << " q " << c.q << " wheel " << c.deltaY;
    }

    /** Counts the wheel turns that reach it. */
    struct WheelCatcher : juce::Component
    {
        // JUCE passes a wheel turn a component does not handle on to its parent, so a count here
        // means the scope let it through.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++turns; }
        int turns = 0;
    };
    EqScope f;
    WheelCatcher parent;
    parent.addAndMakeVisible (f.scope);
    auto s = EqScope::eqOn();
    s.hpfHz = 150.0f;
    f.show (s);
    f.wheel ({ 300.0f, 60.0f }, 1.0f);
    f.wheel (f.at (Node::highPass), 1.0f); // a filter has no Q
    // With no receiver for Q the turn over Body is passed on as well, the third after the empty
    // plot and the filter.
    f.scope.onNodeQChanged = nullptr;
    f.wheel (f.at (Node::body), 1.0f);
    EXPECT_EQ (parent.turns, 3);
    EXPECT_TRUE (f.calls.none());
    // The scope belongs to the fixture, and adding it to a parent hands over no ownership. It is
    // taken out again while both still exist.
    parent.removeChildComponent (&f.scope);
}

TEST (ScopeEqNodes, ThePointerOverANodeShowsAHandAndOverThePlotRepaintsItsReadout)
{
    EqScope f;
    f.show (EqScope::eqOn());
    const auto move = [&] (juce::Point<float> p)
    { f.scope.mouseMove (SyntheticMouse::at (f.scope, p, p, {})); };

    move (f.at (Node::body));
    EXPECT_EQ (f.scope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    move ({ 300.0f, 60.0f });
    EXPECT_EQ (f.scope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    ASSERT_FALSE (f.placed.repaints.areas().empty());
    // The recorded areas are in the editor's coordinates, so the plot is compared in those and not
    // in the scope's own.
    EXPECT_EQ (f.placed.repaints.areas().back(), f.placed.plotInEditor());

    f.press (f.at (Node::body));
    EXPECT_EQ (f.scope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    // Only repaints from here on count. The list is not cleared again, so the release and the last
    // move must leave it empty too.
    f.placed.repaints.clear();
    move ({ 300.0f, 60.0f });
    EXPECT_TRUE (f.placed.repaints.areas().empty()) << "no hover readout while a node is held";
    f.release ({});
    EXPECT_EQ (f.scope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    move ({ 5.0f, 5.0f });
    EXPECT_TRUE (f.placed.repaints.areas().empty()) << "outside the plot";
}

TEST (ScopeEqNodes, TooltipsNameTheNodeUnderThePointerOrWhatThePlotOffers)
{
    struct Case
    {
        std::function<void (State&)> set;
        std::function<juce::Point<int> (const EqScope&)> where;
        const char* tip;
    };
    // The position depends on the state, so this returns a function that is called once the state
    // is shown. Rounding to whole pixels shifts the point by less than 1 px, well inside a node's
    // reach.
    const auto nodeAt = [] (Node n)
    { return [n] (const EqScope& f)
      { return f.at (n).roundToInt(); }; };
    const auto emptyPlot = [] (const EqScope&)
    { return juce::Point<int> (300, 60); };
    const auto nothing = [] (State&) {};
    const auto cleanupPage = [] (State& s)
    { s.cleanupView = true; };
    // A node's own text needs the EQ on: with it off even the high-pass, which can still be
    // dragged, gives the general analyzer text. Above the plot and on its exclusive bottom right
    // corner there is no text at all.
    const Case cases[] = {
        { [] (State& s)
          { s.hpfHz = 150.0f; },
          nodeAt (Node::highPass), "High-pass filter - drag left/right to change cutoff frequency" },
        { [] (State& s)
          { s.lpfHz = 9000.0f; },
          nodeAt (Node::lowPass), "Low-pass filter - drag left/right to change cutoff frequency" },
        { nothing, nodeAt (Node::body), "Body EQ - drag to adjust, scroll for Q, right-click to change band type" },
        { nothing, nodeAt (Node::clarity), "Clarity EQ - drag to adjust, scroll for Q, right-click to change band type" },
        { nothing, nodeAt (Node::air), "Air EQ - drag to adjust, scroll for Q, right-click to change band type" },
        { cleanupPage, nodeAt (Node::mudCentre), "MUD cleanup center - drag horizontally to place it freely; use the MUD knob for reduction depth" },
        { cleanupPage, nodeAt (Node::boxCentre), "BOX cleanup center - drag horizontally to place it freely; use the BOX knob for reduction depth" },
        { [] (State& s)
          { s.bands[5].on = true; },
          nodeAt (band (6)), "Parametric EQ - drag to adjust, scroll for Q, right-click to change band type, double-click to remove" },
        { nothing, emptyPlot, "Spectrum analyzer - double-click empty space to add an EQ band; drag nodes, scroll for Q, right-click type" },
        { cleanupPage, emptyPlot, "Cleanup scope - drag MUD and BOX horizontally to place their centers; TUNE moves both; Amount changes reduction only" },
        { [] (State& s)
          { s.enabled = false, s.hpfHz = 150.0f; },
          nodeAt (Node::highPass), "Spectrum analyzer - shows the selected input or processed output frequency content" },
        { [] (State& s)
          { s.enabled = false; },
          emptyPlot, "Spectrum analyzer - shows the selected input or processed output frequency content" },
        { nothing, [] (const EqScope&)
          { return juce::Point<int> (300, 20); },
          "" },
        { nothing, [] (const EqScope& f)
          { return f.scope.getPlotBounds().getBottomRight(); },
          "" },
    };
    for (const auto& c : cases)
    {
        EqScope f;
        auto s = EqScope::eqOn();
        c.set (s);
        f.show (s);
        const auto where = c.where (f);
        // Replaces the source of the pointer position, so the tooltip is looked up at a chosen
        // point and not where the real mouse happens to be.
        f.scope.pointerSource = [where]
        { return ScopePanel::Pointer { where, true }; };
        EXPECT_EQ (f.scope.getTooltip(), juce::String (c.tip)) << where.toString();
    }
}

TEST (ScopeEqNodes, OnAPlotOnePixelWideGesturesSendFiniteValuesOrNothing)
{
    // The side margins take 20 px each, so a width of 41 px leaves one column. A column has no
    // width to spread frequencies over, which is where a division could yield infinity or NaN.
    EqScope f (41, 250);
    ASSERT_EQ (f.scope.getPlotBounds(), juce::Rectangle<int> (20, 44, 1, 186));
    auto s = EqScope::eqOn();
    s.hpfHz = 100.0f;
    s.lpfHz = 9000.0f;
    s.bands[0].on = true;
    f.show (s);

    for (const auto node : { Node::highPass, Node::lowPass, band (1), Node::body, Node::clarity, Node::air })
    {
        const auto start = f.at (node);
        ASSERT_TRUE (std::isfinite (start.x) && std::isfinite (start.y));
        f.calls.dragged.clear();
        f.press (start);
        // Covers both sides outside the plot, its two edges and a point within the column. Each
        // position must send one value, hence the 6 calls.
        for (const auto x : { -10.0f, 19.0f, 20.0f, 20.5f, 21.0f, 60.0f })
            f.dragTo ({ x, start.y - 20.0f });
        f.release ({});
        EXPECT_EQ (f.calls.dragged.size(), 6u) << (int) node << ": the one column reads 20 Hz, the others the edges";
        // The nodes share one column, so a press may grab a neighbour at the same height. That is
        // why the node is printed but not compared.
        for (const auto& [n, hz, db] : f.calls.dragged)
            EXPECT_TRUE (std::isfinite (hz) && std::isfinite (db)) << (int) n << ": " << hz << " Hz, " << db << " dB";
    }
    f.doubleClick ({ 20.0f, 200.0f });
    // The click may add a band or do nothing; the loop only demands that whatever was added is
    // finite.
    for (const auto& [hz, db] : f.calls.added)
        EXPECT_TRUE (std::isfinite (hz) && std::isfinite (db));
}

TEST (ScopeEqState, TheCurveIsMarkedOnlyWhenAValueMovedBeyondWhatShows)
{
    struct Case
    {
        const char* what;
        std::function<void (State&)> change;
        bool dirty;
    };
    // The pairs bracket the tolerances: between 0.05 and 0.2 Hz for the filters, 0.9 and 1.1 Hz
    // for the other centres, 0.009 and 0.02 dB for gains, 0.004 and 0.006 for Q. Band 4 is off by
    // default, so its values mark the curve even while it is off. The cleanup cuts, colour
    // readings and AUTO markers don't mark it.
    const Case cases[] = {
        { "high-pass by 0.05 Hz", [] (State& s)
          { s.hpfHz += 0.05f; },
          false },
        { "high-pass by 0.2 Hz", [] (State& s)
          { s.hpfHz += 0.2f; },
          true },
        { "low-pass by 0.2 Hz", [] (State& s)
          { s.lpfHz -= 0.2f; },
          true },
        { "Clarity by 0.9 Hz", [] (State& s)
          { s.clarityHz += 0.9f; },
          false },
        { "Clarity by 1.1 Hz", [] (State& s)
          { s.clarityHz += 1.1f; },
          true },
        { "a band by 1.1 Hz", [] (State& s)
          { s.bands[3].hz += 1.1f; },
          true },
        { "BOX by 1.1 Hz", [] (State& s)
          { s.boxHz += 1.1f; },
          true },
        { "Body by 0.009 dB", [] (State& s)
          { s.bodyGainDb += 0.009f; },
          false },
        { "Body by 0.02 dB", [] (State& s)
          { s.bodyGainDb += 0.02f; },
          true },
        { "a band's Q by 0.004", [] (State& s)
          { s.bands[3].q += 0.004f; },
          false },
        { "a band's Q by 0.006", [] (State& s)
          { s.bands[3].q += 0.006f; },
          true },
        { "Air Q by 0.006", [] (State& s)
          { s.airQ += 0.006f; },
          true },
        { "a colour amount by 0.02", [] (State& s)
          { s.colourAmounts[2] += 0.02f; },
          true },
        { "the cleanup extra by 0.02", [] (State& s)
          { s.cleanupExtra += 0.02f; },
          true },
        { "the MUD cut", [] (State& s)
          { s.mudCutDb = -9.0f, s.boxCutDb = -3.0f; },
          false },
        { "the colour readings", [] (State& s)
          { s.colourLive = 3.0f, s.colourReadings = { 1.0f, 1.0f, 1.0f, 1.0f }; },
          false },
        { "the AUTO markers", [] (State& s)
          { s.autoMudHz = 230.0f, s.autoBoxHz = 760.0f, s.autoMarkerFade = 1.0f; },
          false },
        { "a type", [] (State& s)
          { s.clarityType = ScopeFeed::highShelf; },
          true },
        { "a band's type", [] (State& s)
          { s.bands[3].type = ScopeFeed::lowCut; },
          true },
        { "a band switched on", [] (State& s)
          { s.bands[3].on = true; },
          true },
        { "the colour page", [] (State& s)
          { s.colourView = true; },
          true },
        { "the EQ switch", [] (State& s)
          { s.enabled = false; },
          true },
    };
    for (const auto& c : cases)
    {
        EqScope f;
        auto s = EqScope::eqOn();
        f.show (s);
        // The order matters: the first show() sets the reference and may mark the curve itself, so
        // the flag is cleared before the change is shown.
        f.scope.getEqEditing().eqCurveDirty = false;
        c.change (s);
        f.show (s);
        EXPECT_EQ (f.scope.getEqEditing().eqCurveDirty, c.dirty) << c.what;
        EXPECT_TRUE (sameChangedValues (f.shown(), s)) << c.what << ": every value is taken over";
    }
}
