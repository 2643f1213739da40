#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where a layer for drawing a logical area of a context lies, and how it is drawn into and laid back: the area's own
    grid at the context's pixel density, so that laid back (layInkedImage) its pixels land one to one on the target's
    where the area's corner lies on a whole pixel of it; elsewhere (at a scale like 0.65) they are resampled there.
    Message thread only. */
struct LayerGrid
{
    juce::Rectangle<int> area;       ///< the logical area
    float scale = 1.0f;              ///< layer pixels per logical unit
    juce::Point<float> phase;        ///< where the area's corner lies within the layer's first pixel
    int width = 0, height = 0;       ///< the layer's size in pixels
    juce::AffineTransform placement; ///< from the layer's pixels to the context's logical units, for laying it back

    /** The layer's grid for drawing the area through g. */
    static LayerGrid of (juce::Graphics& g, juce::Rectangle<int> area);

    /** From the area's logical units to the layer's pixels, and back, across and down. */
    juce::AffineTransform toLayer() const noexcept { return juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale).translated (phase); }
    float toLayerX (float x) const noexcept { return (x - (float) area.getX()) * scale + phase.x; }
    float toLayerY (float y) const noexcept { return (y - (float) area.getY()) * scale + phase.y; }
    float toLogicalX (float layerX) const noexcept { return (float) area.getX() + (layerX - phase.x) / scale; }

    /** Whether a layer drawn on the other grid shows the same pixels on this one: the same size, density and phase. */
    bool drawsAlike (const LayerGrid& other) const noexcept
    {
        return area.getWidth() == other.area.getWidth() && area.getHeight() == other.area.getHeight() && scale == other.scale && phase == other.phase && width == other.width
               && height == other.height;
    }
};
