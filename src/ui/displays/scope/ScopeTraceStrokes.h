#pragma once

#include "ui/displays/scope/ScopeTraceSegment.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The spectrum trace's five strokes, drawn by the scope's own rasteriser instead of the renderer's path stroking,
    which costs several times as much for a trace of one point per column: the glow (6.2 px, the teal-to-orange
    gradient at 0.13), the three core strokes (6.6, 4.29 and 1.65 px in the mode colour at 0.18 x 0.62, 0.28 x 0.62 and
    0.62) and the ghost (3 px at alpha 0x59, shifted by (0.6, 0.4)). Each pixel takes, per stroke, the share of it that
    lies within half the stroke's width of the trace, and the strokes are laid over each other in that order. */
namespace ScopeTraceStrokes
{
/** A segment of the trace ready for the distances of the columns it reaches in a run of columns drawn anew. */
struct ReachingSegment
{
    ScopeTraceSegment::Segment segment, ghost; ///< the ghost's: the segment shifted by the ghost's offset
    ScopeTraceSegment::Reach within;
    float ghostLowX, ghostHighX;
    int fromColumn, toColumn; ///< the run's columns it reaches
};

/** What the strokes need between frames, so that a frame allocates nothing once the plot's size is steady. */
struct Scratch
{
    std::vector<juce::Point<float>> points; ///< the trace in the layer's pixels
    juce::Image layer;                      ///< the strokes over the plot, on the target's own pixels (LayerGrid)
    /** Per pixel of the column being drawn, the squared distance to the trace and to the ghost's trace; infinite
        wherever no segment came near (the rows a column measured are put back once it is laid). */
    std::vector<float> nearest, nearestGhost;
    std::vector<ReachingSegment> reaching; ///< the segments that reach the run of columns being drawn
    /** The layer is kept between frames: per column, the rows it holds strokes in (top > bottom: none), and whether
        this frame draws the column anew. Only columns within reach of a point that moved since the last frame are
        drawn anew, so a trace that moves in a few places costs little. */
    std::vector<int> laidTop, laidBottom;
    std::vector<char> redraw;
    std::vector<juce::Point<float>> lastPoints; ///< the trace the layer shows, in its pixels
    std::vector<juce::Colour> glow;             ///< per column of the layer, the glow's colour
    juce::Colour lastAccent;
    /** Bands of a few columns each with the rows the layer holds strokes in, in its pixels: only those are laid over
        the plot. */
    juce::RectangleList<int> drawn;
};

/** Draws the strokes of the trace (a path of line segments with x rising, as the spectrum builds it) over the plot;
    nothing for an empty path or plot. */
void draw (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, juce::Colour accent, Scratch& scratch);
} // namespace ScopeTraceStrokes
