#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills an ellipse with a radial gradient as g.setGradientFill (gradient) and g.fillEllipse (ellipse) do, for a
    gradient whose last stop is transparent: beyond the gradient's radius (the distance between its points) it leaves
    pixels as they are, so only the square around that circle is filled (the same pixels, but where the clip is made
    of rectangles that touch within the square: the square's clip leaves a pixel at their edge a level or two
    apart), and where that square lies well within the ellipse it is filled as a rectangle, without the outline of
    the ellipse (which the renderer otherwise flattens and rasterises at every fill), its gradient worked out in
    vector lanes (LanedColourFill::fillRectWithGradient): the same pixels as the ellipse under that clip. g's fill is
    left as it was. */
namespace EllipseGlowFill
{
void fill (juce::Graphics& g, juce::Rectangle<float> ellipse, const juce::ColourGradient& gradient);

/** Whether a rectangle lies within the ellipse with a margin to spare all round. */
bool liesWithin (juce::Rectangle<float> rectangle, juce::Rectangle<float> ellipse, float margin) noexcept;
} // namespace EllipseGlowFill
