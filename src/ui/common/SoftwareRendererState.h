#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The software renderer's current state (its target image, clip, transform and fill), which only the renderer's
    subclasses may read; none for any other kind of context. */
const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererState (juce::LowLevelGraphicsContext& context);

/** The software renderer's transform from the context's logical units to its target's pixels, where it scales alike
    across and down and neither turns nor mirrors; none for any other transform or kind of context. */
std::optional<juce::AffineTransform> uprightDeviceTransform (juce::LowLevelGraphicsContext& context);

/** Where the renderer's transform places a rectangle on its target, as the renderer's own fills place it. */
template <typename Coordinate>
juce::Rectangle<Coordinate> placedOnTarget (const juce::RenderingHelpers::SoftwareRendererSavedState& state, juce::Rectangle<Coordinate> area)
{
    return state.transform.isOnlyTranslated ? state.transform.translated (area) : state.transform.transformed (area);
}
