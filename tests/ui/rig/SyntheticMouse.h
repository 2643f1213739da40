#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Mouse events made for a component without a window, to call its mouse handlers directly in headless tests. */
namespace SyntheticMouse
{
/** An event at a point in the component's coordinates, from the main mouse source, pressed at downAt (by default the
    same point; a press elsewhere counts as dragged). */
inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position, std::optional<juce::Point<float>> downAt = {}, juce::ModifierKeys keys = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    const auto pressedAt = downAt.value_or (position);
    return { juce::Desktop::getInstance().getMainMouseSource(), position, keys, juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, pressedAt, now, clicks, position != pressedAt };
}
} // namespace SyntheticMouse
