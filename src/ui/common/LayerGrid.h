#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where a layer for drawing a logical area of a context lies: on the target's own pixel grid, at its pixel density,
    from the whole pixel at or above and left of where the area's corner lands. Drawn into through toLayer() and laid
    back through placement(), the layer's pixels land one to one on the target's, so laying it is a copy of rows
    rather than a resampling, and what it shows is as sharp as drawing straight onto the target (at a scale like 0.65
    or 2, a layer of the area's logical size would be scaled on its way back). Message thread only. */
struct LayerGrid
{
    juce::Rectangle<int> area;    ///< the logical area
    float scale = 1.0f;           ///< target pixels per logical unit
    juce::Point<float> phase;     ///< where the area's corner lies within the layer's first pixel
    juce::Point<int> origin;      ///< the target pixel the layer's pixel (0, 0) lands on
    int width = 0, height = 0;    ///< the layer's size in pixels
    juce::AffineTransform device; ///< the context's logical units to the target's pixels

    /** The grid on a software renderer's target that neither turns nor mirrors; elsewhere the area's own logical
        grid (a layer of the area's size, laid back as the context scales it). */
    static LayerGrid of (juce::Graphics& g, juce::Rectangle<int> area);

    /** From the area's logical units to the layer's pixels. */
    juce::AffineTransform toLayer() const noexcept { return juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale).translated (phase); }

    /** From the layer's pixels to the context's logical units, for laying the layer back. */
    juce::AffineTransform placement() const { return juce::AffineTransform::translation (origin.toFloat()).followedBy (device.inverted()); }

    /** Whether a layer drawn on the other grid shows the same pixels on this one: the same size, density and phase. */
    bool drawsAlike (const LayerGrid& other) const noexcept
    {
        return area.getWidth() == other.area.getWidth() && area.getHeight() == other.area.getHeight() && scale == other.scale && phase == other.phase && width == other.width
               && height == other.height;
    }
};
