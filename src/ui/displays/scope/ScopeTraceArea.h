#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The faint fill beneath the spectrum trace, down to the plot's bottom edge. Filled as a path, the renderer would
    build an edge table of every row of the clip's bounds from every segment, cut the gaps between the clip's
    rectangles out of it row by row and look the gradient up pixel by pixel. On the software renderer under a clip of
    rectangles (a frame repaints the bands the trace moved in) the area is laid here instead, rectangle by rectangle,
    from the segments that reach each one: every pixel gets the coverage the renderer's edge table gives it (its
    steps of 1/256 pixel down each segment, the x it places each step at, the winding summed along each row) and the
    gradient's colour blended as the renderer blends it, so the pixels are the same bit for bit. Under any other clip
    or context the renderer fills the path. Message thread only. */
namespace ScopeTraceArea
{
/** What the fill keeps between frames, so that a frame allocates nothing once the trace's length and the clip's
    size are steady. */
struct Scratch
{
    /** The outline in the target's pixels: the plot's bottom-left corner, the trace's points, the bottom-right corner
        and the bottom-left again. */
    std::vector<juce::Point<float>> corners;
    std::vector<int> cornerLevels; ///< each corner's y in 1/256 of a pixel, rounded, from the clip's top
    /** Per edge of the outline (corner k to k + 1): the furthest left any edge up to it places a step, the furthest
        right any edge from it on does (after and before the steps are held within the clip's columns), in 1/256 of
        a pixel. */
    std::vector<int> rightmostUpTo, leftmostFrom, leftmostUnheldFrom;
    struct Step
    {
        int row, x, winding;
    };
    std::vector<Step> steps, stepsByRow;
    std::vector<int> rowStarts;
    juce::Path outline; ///< the area as a path, for the renderer to fill

    /** The gradient's colours per column of the target, for the gradient and transform they were looked up for. */
    std::vector<juce::PixelARGB> colours;
    juce::ColourGradient coloursGradient;
    juce::AffineTransform coloursTransform;
};

/** Sets `area` to the trace taken on to the plot's bottom-right and bottom-left corners and closed: the area between
    the trace and the plot's bottom edge as a path. */
void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot);

/** Fills the area between the trace (a path of line segments with x rising, as the spectrum builds it) and the
    plot's bottom edge with the gradient at `opacity`: what the renderer draws filling the trace taken on to the
    plot's bottom-right and bottom-left corners and closed. */
void fill (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, Scratch& scratch);
} // namespace ScopeTraceArea
