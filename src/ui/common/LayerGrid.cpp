#include "ui/common/LayerGrid.h"

#include "ui/common/SoftwareRendererState.h"

#include <cmath>

namespace
{
/** The renderer places pixels to 256ths of a pixel: the corner is taken to that, so that the grid, the layer's size
    and what is drawn into it stay the same from one repaint to the next, whichever part of the window is repainted
    (the target's shift moves with it, and with it the float rounding of the corner's place). */
constexpr float placing = 256.0f;
} // namespace

LayerGrid LayerGrid::of (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto device = uprightDeviceTransform (g.getInternalContext());
    if (! device.has_value())
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        return { area, scale, {}, std::max (1, juce::roundToInt ((float) area.getWidth() * scale)), std::max (1, juce::roundToInt ((float) area.getHeight() * scale)), juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()) };
    }
    const auto corner = area.getPosition().toFloat().transformedBy (*device);
    const juce::Point<float> placed (std::round (corner.x * placing) / placing, std::round (corner.y * placing) / placing);
    const juce::Point<float> origin (std::floor (placed.x), std::floor (placed.y));
    const auto phase = placed - origin;
    const auto scale = device->mat00;
    // The far edge taken as the corner is: a pixel reached by less than the placing's step is not the layer's.
    const auto extent = [&] (float start, int length)
    { return std::max (1, (int) std::ceil (start + (float) length * scale - 1.0f / placing)); };
    return { area, scale, phase, extent (phase.x, area.getWidth()), extent (phase.y, area.getHeight()), juce::AffineTransform::translation (origin).followedBy (device->inverted()) };
}
