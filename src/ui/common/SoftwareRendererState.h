#pragma once

#include <juce_graphics/juce_graphics.h>

/** The software renderer's current state (its target image, clip, transform and fill), which only the renderer's
    subclasses may read; none for any other kind of context. */
const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererState (juce::LowLevelGraphicsContext& context);
