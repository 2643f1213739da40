#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faint fill beneath the spectrum trace, down to the plot's bottom edge. Message thread only. */
namespace ScopeTraceArea
{
/** Sets `area` to the trace taken on to the plot's bottom-right and bottom-left corners and closed: the area between
    the trace and the plot's bottom edge as a path. */
void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot);

/** Fills the area between the trace (a path of line segments with x rising, as the spectrum builds it) and the
    plot's bottom edge with the gradient at `opacity`, the area's outline made in `outline` (kept between frames, so
    that its storage is reused). */
void fill (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, juce::Path& outline);
} // namespace ScopeTraceArea
