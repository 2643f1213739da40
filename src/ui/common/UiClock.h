#pragma once

#include <juce_core/juce_core.h>

/** The clock that every timer-driven part of the interface reads for its animations and time stamps: the framework's
    millisecond counter and its high-resolution counter, unless a test has put a clock of its own in its place.

    Read it on the message thread; the clock in use may be replaced only while no component is reading it. */
class UiClock
{
public:
    virtual ~UiClock() = default;

    /** Milliseconds since start-up, wrapping at 2^32 (juce::Time::getMillisecondCounter). */
    virtual juce::uint32 millisecondCounter() const = 0;

    /** Milliseconds since start-up with sub-millisecond resolution (juce::Time::getMillisecondCounterHiRes). */
    virtual double highResolutionMs() const = 0;

    /** The clock in use. */
    static const UiClock& current();

    /** Puts another clock in place of the one in use for the life of the guard. Guards may end in any order: the clock
        in use is always that of the newest guard still living, or the system's when none is. */
    class Replacement
    {
    public:
        explicit Replacement (const UiClock& replacement);
        ~Replacement();

        Replacement (const Replacement&) = delete;
        Replacement& operator= (const Replacement&) = delete;

    private:
        const UiClock& clock;
        Replacement* older = nullptr; ///< the guard made before this one that still lives
        Replacement* newer = nullptr; ///< the guard made after this one that still lives
    };
};
