#pragma once

#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeEqPlot.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/SyntheticMouse.h"

#include <tuple>
#include <utility>
#include <vector>

/** What the scope's node callbacks were called with, in order per callback. */
struct NodeCalls
{
    using Node = ScopePanel::DraggedNode;

    std::vector<std::tuple<Node, float, float>> dragged;
    std::vector<Node> resets;
    std::vector<std::pair<float, float>> added;
    std::vector<int> removed;
    std::vector<std::pair<Node, int>> typesChosen;
    std::vector<std::pair<Node, float>> qs;

    /** Installs a recorder for each of the six callbacks. */
    void installOn (ScopePanel& scope)
    {
        scope.onNodeDragged = [this] (Node n, float hz, float db)
        { dragged.emplace_back (n, hz, db); };
        scope.onNodeReset = [this] (Node n)
        { resets.push_back (n); };
        scope.onBandAdded = [this] (float hz, float db)
        { added.emplace_back (hz, db); };
        scope.onBandRemoved = [this] (int band)
        { removed.push_back (band); };
        scope.onBandTypeChosen = [this] (Node n, int type)
        { typesChosen.emplace_back (n, type); };
        scope.onNodeQChanged = [this] (Node n, float q)
        { qs.emplace_back (n, q); };
    }

    bool none() const { return dragged.empty() && resets.empty() && added.empty() && removed.empty() && typesChosen.empty() && qs.empty(); }
};

/** A scope laid out in an editor (568 x 250 unless told otherwise: its plot is 528 x 186 at (20, 44)), with every
    node callback recorded and synthetic mouse gestures sent straight to its handlers. */
struct EqScope
{
    using Node = ScopePanel::DraggedNode;
    using State = ScopeFeed::EqOverlayState;

    explicit EqScope (int width = 568, int height = 250) : placed (width, height) { calls.installOn (scope); }

    /** The default view with the EQ switched on. */
    static State eqOn()
    {
        State s;
        s.enabled = true;
        return s;
    }

    void show (const State& s) { scope.setEqOverlayState (s); }
    const State& shown() const { return scope.getEqEditing().eqState; }
    juce::Point<float> at (Node n) const { return scope.getEqNodePosition (n); }
    ScopeEqPlot plot() const { return { scope.getPlotBounds(), scope.sampleRate }; }
    /** A point of the plot at a frequency and level. */
    juce::Point<float> point (float hz, float db) const { return { plot().xForHz (hz), plot().yForDb (db) }; }

    void press (juce::Point<float> p, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        pressedAt = p;
        pressedWith = button;
        scope.mouseDown (SyntheticMouse::at (scope, p, p, button));
    }
    void dragTo (juce::Point<float> p) { scope.mouseDrag (SyntheticMouse::at (scope, p, pressedAt, pressedWith)); }
    void release (juce::Point<float> p) { scope.mouseUp (SyntheticMouse::at (scope, p, pressedAt, {})); }
    void doubleClick (juce::Point<float> p) { scope.mouseDoubleClick (SyntheticMouse::at (scope, p, p, juce::ModifierKeys::leftButtonModifier, 2)); }
    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        scope.mouseWheelMove (SyntheticMouse::at (scope, p, p, {}), details);
    }

    const ScopeSwitches switches;
    ScopeInEditor placed;
    ScopePanel& scope = placed.scope;
    NodeCalls calls;
    juce::Point<float> pressedAt;
    juce::ModifierKeys pressedWith;
};
