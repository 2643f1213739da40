#pragma once

#include "ui/common/UiClock.h"
#include "ui/common/UiTick.h"

/** A UiClock that moves only when the test moves it, in place of the system's clock while it exists. */
class ManualUiClock final : public UiClock
{
public:
    explicit ManualUiClock (double startMs = 1000.0) : nowMs (startMs) {}

    juce::uint32 millisecondCounter() const override { return (juce::uint32) (juce::int64) nowMs; }
    double highResolutionMs() const override { return nowMs; }

    void advance (double milliseconds) { nowMs += milliseconds; }
    void setNow (double milliseconds) { nowMs = milliseconds; }

    /** Plays the component's timer: before each tick the clock moves by the timer's interval. Stops after maxTicks
        or once the component has stopped its timer; returns the number of ticks run. */
    template <typename TimerDriven>
    int runTicks (TimerDriven& component, int maxTicks)
    {
        int ticks = 0;
        for (; ticks < maxTicks && UiTick::isRunning (component); ++ticks)
        {
            advance (UiTick::intervalMs (component));
            UiTick::run (component);
        }
        return ticks;
    }

private:
    double nowMs;
    UiClock::Replacement replacement { *this };
};
