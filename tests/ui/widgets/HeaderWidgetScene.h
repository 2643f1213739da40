#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the header's widgets are tested: over the top of the header's metal, on a clock that starts at 1 s.
namespace HeaderWidgetScene
{
inline const juce::Colour backdrop { 0xffe2e4e6 };
inline constexpr double start = 1000.0;
} // namespace HeaderWidgetScene
