/*
 * Measures a layer for a logical area in whole pixels: 33 units at scale 0.65 round to 21, and an
 * empty length still gives 1.
 */
#include "ui/render/LayerGrid.h"

#include <algorithm>

LayerGrid LayerGrid::of (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto extent = [scale] (int length)
    { return std::max (1, juce::roundToInt ((float) length * scale)); };
    return { area, scale, {}, extent (area.getWidth()), extent (area.getHeight()), juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()) };
}
