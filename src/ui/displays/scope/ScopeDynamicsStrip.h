#pragma once

#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

/** The dynamics layer's history traces kept drawn on a strip that scrolls with the history. As the history moves on,
    every point of a trace moves across the plot, but the curve between old points keeps its shape: the strip holds
    the curve drawn once at the entries' places in the history, so a frame draws only the segments whose entries are
    new or changed, and lays the strip's window over the plot. The window is laid one to one on the layer's pixels
    (LayerGrid), from the whole pixel nearest to where the history lies: a trace stands at most half a pixel off its
    place across, less than a stroke's edge, and exactly on it where the strip starts afresh. At the plot's left edge
    the window shows the strokes of the segment before the oldest entry where they reach in (a pixel or two), and the
    oldest segment follows that entry rather than standing in for it. The strip holds two histories' worth of
    entries; where the history runs past its end, it starts afresh from the history's oldest entry. Message thread
    only. */
class ScopeDynamicsStrip
{
public:
    /** Lays the traces (as tracesOf has them over the area, for the stages on) over what g holds, drawn on the strip
        first where they are new or changed. `written` is how many entries the history has had: its newest entry is
        the one numbered written - 1. False, with nothing drawn, where there are no traces. */
    bool lay (juce::Graphics& g, juce::Rectangle<int> area, const ScopeDynamicsOverlay::Traces&, bool peakOn, bool levelOn, std::int64_t written);

    /** How many of the traces' segments the strip was last drawn with, how often it started afresh, and how far
        across the last window was laid from the history's exact place, in the layer's pixels (under half of one). */
    int segmentsDrawn() const noexcept { return lastSegments; }
    int restarts() const noexcept { return starts; }
    float offset() const noexcept { return laidOffset; }

private:
    static constexpr int capacity = 2 * ScopeDynamicsHistory::historySize; ///< entries the strip holds

    /** What the strip's pixels were drawn for: the area, the layer's density and rows, the traces and their looks. */
    struct Key
    {
        juce::Rectangle<int> area;
        float scale = 0.0f, phaseY = 0.0f;
        int rows = 0, traces = 0;
        bool peakOn = false, levelOn = false;

        bool operator== (const Key&) const noexcept = default;
    };

    /** Starts the strip afresh for the key, with the history's oldest entry, numbered `oldest`, first on it. */
    void restart (const Key&, const LayerGrid&, std::int64_t oldest);
    /** Where entry `index` of the strip lies across it, in its pixels. */
    float columnOf (int index) const noexcept;
    /** Draws the strip's entries from `index` on afresh, with what lies within the strokes' reach before them. */
    void drawFrom (int index);
    /** Clears the strip's columns from..to (exclusive). */
    void clearColumns (int from, int to);

    Key key;
    bool started = false;
    juce::Image strip;
    LayerGrid grid;                            ///< the strip's own pixels, as a layer's for the area
    std::int64_t first = 0;                    ///< the history's number of the strip's first entry
    int filled = 0;                            ///< how many entries the strip holds
    float step = 0.0f;                         ///< from one entry to the next, in the area's logical units
    float reach = 0.0f;                        ///< how far the traces' strokes reach from the curve, in the strip's pixels
    int inkedTo = 0;                           ///< the strip's columns before this may hold ink
    std::array<std::vector<float>, 4> heights; ///< per trace, its height at each entry the strip holds
    ScopeHistoryStrokes::Layer strokes;        ///< what draws onto the strip
    juce::RectangleList<int> window;           ///< the part of the strip a frame lays
    int lastSegments = 0, starts = 0;
    float laidOffset = 0.0f;
};
