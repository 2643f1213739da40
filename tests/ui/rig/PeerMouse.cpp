/*
 * Turns test actions into mouse events for one window's peer. The public calls set the pointer
 * position and the held button and keys; send then advances the event clock, moves the display's
 * pointer and hands the event over, while a wheel turn goes to the peer directly. Position, held
 * keys and time carry over from call to call, so press acts wherever the last move left the
 * pointer.
 */
#include "ui/rig/PeerMouse.h"

namespace
{
juce::ModifierKeys flagOf (PeerMouse::Button button)
{
    switch (button)
    {
        case PeerMouse::Button::right:
            return juce::ModifierKeys::rightButtonModifier;
        case PeerMouse::Button::middle:
            return juce::ModifierKeys::middleButtonModifier;
        case PeerMouse::Button::left:
            break;
    }
    return juce::ModifierKeys::leftButtonModifier;
}
} // namespace

// The window must already be on the desktop, since its peer is dereferenced here, and the peer has
// to outlive this object.
PeerMouse::PeerMouse (juce::Component& anyComponentInTheWindow)
    : peer (*anyComponentInTheWindow.getPeer()), time (juce::Time::currentTimeMillis())
{
}

void PeerMouse::moveTo (juce::Component& target, std::optional<juce::Point<float>> local)
{
    const auto point = local.value_or (target.getLocalBounds().toFloat().getCentre());
    position = peer.getComponent().getLocalPoint (&target, point);
    // Between press and release the button is still held, so the move arrives as a drag.
    send (held);
}

void PeerMouse::press (Button button, juce::ModifierKeys keys)
{
    held = keys.withoutMouseButtons().withFlags (flagOf (button).getRawFlags());
    send (held);
}

void PeerMouse::release()
{
    held = {};
    send (held);
}

void PeerMouse::click (juce::Component& target, Button button, juce::ModifierKeys keys)
{
    moveTo (target);
    press (button, keys);
    release();
    pause();
}

void PeerMouse::doubleClick (juce::Component& target)
{
    moveTo (target);
    for (int i = 0; i < 2; ++i)
    {
        // Each event adds 5 ms, so the two presses are 10 ms apart.
        press();
        release();
    }
    pause();
}

void PeerMouse::turnWheel (juce::Component& target, float amount, std::optional<juce::Point<float>> local)
{
    moveTo (target, local);
    time += 5;
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = amount;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, time, wheel);
}

void PeerMouse::leaveWindow()
{
    position = { -20.0f, -20.0f };
    send (held);
}

void PeerMouse::send (juce::ModifierKeys modifiers)
{
    time += 5;
    // The display's pointer goes first: the framework asks it for the live position (hover, popup menus).
    const auto onScreen = peer.localToGlobal (position).roundToInt();
    if (onScreen != juce::Desktop::getMousePosition())
        juce::Desktop::setMousePosition (onScreen);
    // Set before the event is handled, so handlers that ask for the current modifiers see this
    // event's.
    juce::ModifierKeys::currentModifiers = modifiers;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void PeerMouse::pause()
{
    time += juce::MouseEvent::getDoubleClickTimeout() + 100;
}
