#pragma once

#include "ui/displays/scope/ScopeDynamicsOverlay.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What of the scope's dynamics layer moves from frame to frame, measured at each tick, so that a frame repaints only
    where the layer's picture can differ from the last one's. A trace can differ only near the points of it that
    changed (a segment of its curve follows from the four points around it), and there only in the rows between where
    its curve lay and where it lies (the area it shades changes only between the two); the small parts (operating
    points, value chips, bars, top glow) where their readings changed; the traces' two ends wherever the history moved
    on, since the strip the traces are kept on (ScopeDynamicsStrip) is laid from the nearest whole pixel. While the
    readings wander, every point of a trace changes as the history moves on, and the layer moves widely: it is not
    measured further. Message thread only. */
class ScopeDynamicsMotion
{
public:
    /** Sizes the lists for a plot, so that ticks on it allocate nothing. */
    void prepare (juce::Rectangle<int> plot);

    /** Measures the layer as a frame draws it now over the plot (`drawn`: whether the scope draws the layer at all),
        and finds where it can differ from the frame last measured, in changed(). False where that is not known to be
        only in parts: where the layer appeared (at the first measure too) or went, or its still part changed (the
        stages on, their curves, the plot). */
    bool measure (const ScopeDynamicsHistory&, juce::Rectangle<int> plot, bool drawn);

    /** Where the last measured frame's layer can differ from the one before, in the plot's coordinates (rectangles
        that may overlap); none while it did not move or is not shown. Only the small parts where it moved widely. */
    const juce::RectangleList<int>& changed() const noexcept { return moved; }

    /** Whether a trace changed in more than half of its points in the last measured frame: it can differ
        anywhere along the plot. */
    bool movedWidely() const noexcept { return wide; }

private:
    ScopeDynamicsOverlay::Frame last, now;
    bool measured = false, wide = false;
    std::vector<juce::Range<int>> lastRows, rows; ///< a trace's, as it was and as it is
    std::vector<char> movedBands;
    juce::RectangleList<int> traceArea, moved;
};
