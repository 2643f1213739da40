#pragma once

#include "ui/rig/Painting.h"

#include <functional>

/** What drawing code puts into an area of that size, painted as a component that only runs the drawing. */
Painting drawing (int width, int height, const std::function<void (juce::Graphics&)>& draw, juce::Colour background = {}, float scale = 1.0f);
