#pragma once

#include "ui/displays/scope/ScopePanel.h"
#include "ui/rig/ManualUiClock.h"

/** A scope at its place in an editor-sized parent, on a manual clock that stands at `createdMs` when the scope is
    made. Header-only, so that the allocation tests and the benchmarks can use it too. */
struct PlacedScope
{
    static constexpr double createdMs = 1000.0;

    explicit PlacedScope (int width = 568, int height = 250)
    {
        editor.setBounds (0, 0, 840, 1140);
        editor.addAndMakeVisible (scope);
        scope.setBounds (40, 216, width, height);
        editor.setVisible (true);
    }

    /** The clock in seconds. */
    double now() const { return clock.highResolutionMs() * 0.001; }

    ManualUiClock clock { createdMs };
    juce::Component editor;
    ScopePanel scope;
};
