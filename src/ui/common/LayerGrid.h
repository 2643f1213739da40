#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <optional>

/** Where a layer for drawing a logical area of a context lies, and how it is drawn into and laid back. On a software
    renderer's target it lies on the target's own pixel grid, at its pixel density, from the whole pixel at or above
    and left of where the area's corner lands: laid back, its pixels land one to one on the target's, so laying it is
    a copy of rows rather than a resampling, and what it shows is as sharp as drawing straight onto the target (at a
    scale like 0.65, a layer of the area's own grid would be resampled on its way back). Message thread only. */
struct LayerGrid
{
    juce::Rectangle<int> area;       ///< the logical area
    float scale = 1.0f;              ///< layer pixels per logical unit
    juce::Point<float> phase;        ///< where the area's corner lies within the layer's first pixel
    int width = 0, height = 0;       ///< the layer's size in pixels
    juce::AffineTransform placement; ///< from the layer's pixels to the context's logical units, for laying it back

    /** The grid of the target's pixels, on a software renderer's target that neither turns nor mirrors. */
    static std::optional<LayerGrid> onTarget (juce::Graphics& g, juce::Rectangle<int> area);

    /** The area's own grid at a density (its corner on the layer's first pixel's corner, the size rounded), laid back
        as the context scales it. */
    static LayerGrid ofArea (juce::Rectangle<int> area, float scale);

    /** From the area's logical units to the layer's pixels, and back, across and down. */
    juce::AffineTransform toLayer() const noexcept { return juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale).translated (phase); }
    float toLayerX (float x) const noexcept { return (x - (float) area.getX()) * scale + phase.x; }
    float toLayerY (float y) const noexcept { return (y - (float) area.getY()) * scale + phase.y; }
    float toLogicalX (float layerX) const noexcept { return (float) area.getX() + (layerX - phase.x) / scale; }

    /** Whether a layer drawn on the other grid shows the same pixels on this one: the same size, density and phase
        (within the rounding of the target's shift, which moves with the part of the window being repainted). */
    bool drawsAlike (const LayerGrid& other) const noexcept
    {
        constexpr float rounding = 1.0e-3f;
        return area.getWidth() == other.area.getWidth() && area.getHeight() == other.area.getHeight() && scale == other.scale && width == other.width && height == other.height
               && std::abs (phase.x - other.phase.x) < rounding && std::abs (phase.y - other.phase.y) < rounding;
    }
};
