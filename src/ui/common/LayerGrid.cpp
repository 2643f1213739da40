#include "ui/common/LayerGrid.h"

#include "ui/common/SoftwareRendererState.h"

#include <cmath>

LayerGrid LayerGrid::of (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    const auto device = state != nullptr ? state->transform.getTransform() : juce::AffineTransform();
    if (state == nullptr || device.mat01 != 0.0f || device.mat10 != 0.0f || device.mat00 <= 0.0f || device.mat00 != device.mat11)
        return { area, 1.0f, {}, area.getPosition(), area.getWidth(), area.getHeight(), {} };
    const auto corner = area.getPosition().toFloat().transformedBy (device);
    const juce::Point<int> origin ((int) std::floor (corner.x), (int) std::floor (corner.y));
    const auto phase = corner - origin.toFloat();
    const auto scale = device.mat00;
    return { area, scale, phase, origin, std::max (1, (int) std::ceil (phase.x + (float) area.getWidth() * scale)),
             std::max (1, (int) std::ceil (phase.y + (float) area.getHeight() * scale)), device };
}
