#pragma once

#include "ui/render/ClearedImage.h"
#include "ui/render/ImageBlit.h"
#include "ui/render/InkedParts.h"
#include "ui/render/LayerGrid.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** How the scope lays a section overlay over its plot at an emphasis: an overlay seen fully is drawn straight; one
    seen in part is drawn whole into a layer first and the layer laid on at that opacity, so that where its own
    strokes cross they do not add up; one below 0.01 is not drawn. */
namespace ScopeOverlayLayer
{
/** As draw() (below), for an overlay whose backmost part covers the whole area: through the layer, `layBase (juce::Image&
    layer, const juce::RectangleList<int>* within)` may lay that part over every pixel of the layer itself (only
    within the rectangles, in the layer's pixels, where given), which then need not be cleared (true when it did; the
    layer covers the area on the target's pixel grid, LayerGrid, and is offered the base only where the area's corner
    lies on the corner of the layer's first pixel). `draw (juce::Graphics&, bool baseLaid)` draws the rest, and the
    base too where it was not laid.

    Only the layer's pixels within the clip's bounds are laid down, cleared, drawn and laid over the plot: a frame
    that repaints a part of the area costs about that part. */
template <typename LayBase, typename Draw>
void drawOnBase (juce::Graphics& g, juce::Image& layer, juce::Rectangle<int> area, float emphasis, LayBase&& layBase, Draw&& draw)
{
    if (emphasis < 0.01f || area.isEmpty())
        return;
    if (emphasis > 0.99f)
    {
        draw (g, false);
        return;
    }
    const auto grid = LayerGrid::of (g, area);
    const auto& placement = grid.placement;
    const juce::Rectangle<int> layerBounds (grid.width, grid.height);
    // The layer's pixels within the clip's bounds, with a pixel to spare for the rounding of their place.
    const juce::RectangleList<int> within (g.getClipBounds().toFloat().transformedBy (placement.inverted()).getSmallestIntegerContainer().expanded (1).getIntersection (layerBounds));
    if (within.isEmpty())
        return;

    // The base is laid only into a layer of the grid's size that nobody else holds, as clearedImage would reuse it.
    const auto reusable = layer.isValid() && layer.getFormat() == juce::Image::ARGB && layer.getBounds() == layerBounds && layer.getReferenceCount() == 1;
    const auto baseLaid = reusable && grid.phase == juce::Point<float>() && layBase (layer, &within);
    if (! baseLaid)
        clearedImage (layer, juce::Image::ARGB, grid.width, grid.height, &within);
    {
        juce::Graphics onLayer (layer);
        onLayer.reduceClipRegion (within);
        onLayer.addTransform (grid.toLayer());
        draw (onLayer, baseLaid);
    }
    g.setOpacity (emphasis);
    layInkedImage (g, layer, placement, within);
    g.setOpacity (1.0f);
}

/** Runs `draw (juce::Graphics&)`, which draws in the area's coordinates, straight into g at an emphasis above 0.99,
    through the layer from 0.01 up. The layer is made anew (cleared, ARGB) when it is missing or not the grid's size,
    and its rows cleared before each use otherwise. */
template <typename Draw>
void draw (juce::Graphics& g, juce::Image& layer, juce::Rectangle<int> area, float emphasis, Draw&& draw)
{
    drawOnBase (
        g, layer, area, emphasis, [] (juce::Image&, const juce::RectangleList<int>*)
        { return false; },
        [&] (juce::Graphics& target, bool)
        { draw (target); });
}

/** An overlay whose picture changes only with what it shows (its Key, which has ==), kept drawn in a layer of its own
    between frames. */
template <typename Key>
struct Kept
{
    juce::Image layer;
    std::optional<Key> key;        ///< what the layer shows
    std::optional<LayerGrid> grid; ///< where it was drawn
    /** The layer's parts that hold ink (inkedParts), in the layer's pixels: only those are laid over the plot. */
    juce::RectangleList<int> ink;
    int builds = 0; ///< how often the layer was drawn
};

/** As draw(), through a kept layer (its pixels within a level of rounding): `draw` fills it anew only when the key or
    how the area lies on the target's pixels changed, and only the layer's inked parts are laid over the plot. */
template <typename Key, typename Draw>
void drawKept (juce::Graphics& g, Kept<Key>& kept, const Key& key, juce::Rectangle<int> area, float emphasis, Draw&& draw)
{
    if (emphasis < 0.01f || area.isEmpty())
        return;
    if (emphasis > 0.99f)
    {
        draw (g);
        return;
    }
    const auto grid = LayerGrid::of (g, area);
    if (! (kept.key.has_value() && *kept.key == key) || ! kept.grid.has_value() || ! kept.grid->drawsAlike (grid) || ! kept.layer.isValid())
    {
        kept.layer = juce::Image (juce::Image::ARGB, grid.width, grid.height, true);
        {
            juce::Graphics onLayer (kept.layer);
            onLayer.addTransform (grid.toLayer());
            draw (onLayer);
        }
        kept.key = key;
        kept.grid = grid;
        kept.ink = inkedParts (kept.layer);
        ++kept.builds;
    }
    if (kept.ink.isEmpty())
        return;
    g.setOpacity (emphasis);
    layInkedImage (g, kept.layer, grid.placement, kept.ink);
    g.setOpacity (1.0f);
}
} // namespace ScopeOverlayLayer
