#pragma once

#include "ui/common/UiTimer.h"

/** The one way a timer-driven component's tick is reached from outside its timer: tests run ticks one by one against
    a replaced UiClock instead of waiting for the timer.

    A component that inherits UiTimer privately (as the interface's components do) declares
    `friend struct ::UiTick;` (qualified, so that it names this struct from inside any namespace); one that
    inherits it publicly needs nothing. A component ticked by a timer it shares with others (the knobs) names that
    timer with a `sharedTimer()` member instead: running it ticks all of them, as the timer would. */
struct UiTick
{
    /** Runs the component's timer callback once, as its timer would. */
    template <typename TimerDriven>
    static void run (TimerDriven& component)
    {
        timerOf (component).timerCallback();
    }

    /** Stops the component's timer: its ticks end until the component starts it again. */
    template <typename TimerDriven>
    static void stop (TimerDriven& component)
    {
        timerOf (component).stopTimer();
    }

    /** Whether the component's timer is running, and at which interval (0 when it is stopped). */
    template <typename TimerDriven>
    static bool isRunning (const TimerDriven& component)
    {
        return timerOf (component).isTimerRunning();
    }

    template <typename TimerDriven>
    static int intervalMs (const TimerDriven& component)
    {
        return timerOf (component).getTimerInterval();
    }

private:
    template <typename TimerDriven>
    static UiTimer& timerOf (TimerDriven& component)
    {
        if constexpr (requires { component.sharedTimer(); })
            return component.sharedTimer();
        else
            return static_cast<UiTimer&> (component);
    }

    template <typename TimerDriven>
    static const UiTimer& timerOf (const TimerDriven& component)
    {
        if constexpr (requires { component.sharedTimer(); })
            return component.sharedTimer();
        else
            return static_cast<const UiTimer&> (component);
    }
};
