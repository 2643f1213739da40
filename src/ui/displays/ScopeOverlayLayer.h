#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the scope lays a section overlay over its plot at an emphasis: an overlay seen fully is drawn straight; one
    seen in part is drawn whole into a layer first and the layer laid on at that opacity, so that where its own
    strokes cross they do not add up; one below 0.01 is not drawn. */
namespace ScopeOverlayLayer
{
/** Runs `draw (juce::Graphics&)`, which draws in the area's coordinates, straight into g at an emphasis above 0.99,
    through the layer from 0.01 up. The layer is made anew (cleared, ARGB) when it is missing or not the area's size,
    and cleared before each use otherwise. */
template <typename Draw>
void draw (juce::Graphics& g, juce::Image& layer, juce::Rectangle<int> area, float emphasis, Draw&& draw)
{
    if (emphasis < 0.01f || area.isEmpty())
        return;
    if (emphasis > 0.99f)
    {
        draw (g);
        return;
    }
    if (! layer.isValid() || layer.getWidth() != area.getWidth() || layer.getHeight() != area.getHeight())
        layer = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    else
        layer.clear (layer.getBounds());
    {
        juce::Graphics onLayer (layer);
        onLayer.setOrigin (-area.getPosition());
        draw (onLayer);
    }
    g.setOpacity (emphasis);
    g.drawImageAt (layer, area.getX(), area.getY());
    g.setOpacity (1.0f);
}
} // namespace ScopeOverlayLayer
