#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Mouse input for a window, delivered through its peer (ComponentPeer::handleMouseEvent) as the window system
    delivers it: the framework's own mouse source finds the component under the pointer, sends enter and exit,
    counts double-clicks from the event times and hands the buttons and keys to the component. The current modifier
    keys follow each event, as they do for real input, and the display's pointer is moved along, so that what asks
    for the live mouse position (hover, popup menus) finds it where the events put it.

    Event times advance 5 ms per event; a click ends with a pause longer than the double-click time, so that two
    clicks in a row stay two single clicks. */
class PeerMouse
{
public:
    enum class Button
    {
        left,
        right,
        middle
    };

    /** Mouse input for the window that shows this component. */
    explicit PeerMouse (juce::Component& anyComponentInTheWindow);

    /** Moves the pointer, without buttons, to a point of the target (its centre by default). */
    void moveTo (juce::Component& target, std::optional<juce::Point<float>> local = {});

    /** Presses a button where the pointer is, with the keys held (shift, control, alt). */
    void press (Button button = Button::left, juce::ModifierKeys keys = {});

    /** Lets go of the button and the keys. */
    void release();

    /** Moves to the target's centre and clicks once, with the keys held. */
    void click (juce::Component& target, Button button = Button::left, juce::ModifierKeys keys = {});

    /** Moves to the target's centre and clicks twice within the double-click time. */
    void doubleClick (juce::Component& target);

    /** Moves to a point of the target (its centre by default) and turns the wheel by the amount (positive: away). */
    void turnWheel (juce::Component& target, float amount, std::optional<juce::Point<float>> local = {});

    /** Moves the pointer off the window. */
    void leaveWindow();

private:
    void send (juce::ModifierKeys modifiers);
    void pause();

    juce::ComponentPeer& peer;
    juce::Point<float> position;
    juce::ModifierKeys held;
    juce::int64 time;
};
