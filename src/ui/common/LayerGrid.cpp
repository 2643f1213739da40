#include "ui/common/LayerGrid.h"

#include "ui/common/SoftwareRendererState.h"

#include <cmath>

std::optional<LayerGrid> LayerGrid::onTarget (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr)
        return std::nullopt;
    const auto device = state->transform.getTransform();
    if (device.mat01 != 0.0f || device.mat10 != 0.0f || device.mat00 <= 0.0f || device.mat00 != device.mat11)
        return std::nullopt;
    // A corner a rounding error short of a whole pixel (as 0.65 times a whole number often lands) is taken as on it,
    // so that the grid stays the same from one repaint to the next, wherever the repainted part of the window lies.
    constexpr float rounding = 1.0f / 256.0f;
    const auto corner = area.getPosition().toFloat().transformedBy (device);
    const juce::Point<float> origin (std::floor (corner.x + rounding), std::floor (corner.y + rounding));
    const auto phase = corner - origin;
    const auto scale = device.mat00;
    return LayerGrid { area, scale, phase, std::max (1, (int) std::ceil (phase.x + (float) area.getWidth() * scale)),
                       std::max (1, (int) std::ceil (phase.y + (float) area.getHeight() * scale)), juce::AffineTransform::translation (origin).followedBy (device.inverted()) };
}

LayerGrid LayerGrid::ofArea (juce::Rectangle<int> area, float scale)
{
    return { area, scale, {}, std::max (1, juce::roundToInt ((float) area.getWidth() * scale)), std::max (1, juce::roundToInt ((float) area.getHeight() * scale)), juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()) };
}
