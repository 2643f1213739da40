#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pointer that the interface polls on its timers (where the Vocal Tools window looks for a control to explain):
    the desktop's main mouse source, unless a test has put a pointer of its own in its place.

    Read it on the message thread; the pointer in use may be replaced only while no component is reading it. */
class UiPointer
{
public:
    virtual ~UiPointer() = default;

    /** Where the pointer is, in the desktop's logical coordinates. */
    virtual juce::Point<float> screenPosition() const = 0;

    /** Whether the pointer is a finger on a touch screen rather than a mouse or a pen. */
    virtual bool isTouch() const = 0;

    /** The pointer in use. */
    static const UiPointer& current();

    /** Puts another pointer in place of the one in use for the life of the guard. */
    class Replacement
    {
    public:
        explicit Replacement (const UiPointer& replacement);
        ~Replacement();

        Replacement (const Replacement&) = delete;
        Replacement& operator= (const Replacement&) = delete;

    private:
        const UiPointer* previous;
    };
};
