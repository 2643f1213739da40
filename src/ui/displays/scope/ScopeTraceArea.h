#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The faint fill beneath the spectrum trace, down to the plot's bottom edge. Message thread only. */
namespace ScopeTraceArea
{
/** Sets `area` to the trace taken on to the plot's bottom-right and bottom-left corners and closed: the area between
    the trace and the plot's bottom edge as a path. */
void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot);

/** Fills the area between the trace through the points `xy` (x and y in turn, x rising, as the spectrum builds its
    path) and the plot's bottom edge with the gradient at `opacity`, the outlines made in `outline` (kept between
    frames, so that its storage is reused).

    Where the clip reaches separate runs of the plot's columns (a frame that repaints only where the trace moved),
    each run is filled on its own, with the outline of the trace's points around it closed straight down beyond its
    sides: the renderer builds a fill's edge table over the whole clip's bounds and cuts the clip's holes out of it,
    which for runs far apart costs as much as the whole plot. A run shows the pixels one fill of the whole area
    shows. */
void fill (juce::Graphics& g, const std::vector<float>& xy, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, juce::Path& outline);
} // namespace ScopeTraceArea
