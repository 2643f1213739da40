#pragma once

#include <functional>
#include <memory>

/** Calls a tick on the message thread at an interval, as juce::Timer does, but may be stopped and destroyed on any
    thread: stop() waits for a tick under way to end, and no tick starts after it. A host may destroy its plug-in on a
    thread of its own while the message thread runs the plug-in's ticks (the LV2 wrapper does); a plain timer stopped
    there leaves a tick under way running into its destroyed owner. */
class HousekeepingClock
{
public:
    explicit HousekeepingClock (std::function<void()> tick);
    ~HousekeepingClock();

    /** Ticks every intervalMs from now on (restarting the count); also from within a tick. Nothing once stopped. */
    void start (int intervalMs);
    /** Any thread, the audio thread included (no lock, no allocation, no wait): the message thread restarts the
        ticks every intervalMs at its next turn, unless that is the interval in force already. */
    void hurry (int intervalMs) noexcept;
    /** The interval in force, 0 when stopped; any thread. */
    int interval() const noexcept;
    /** No tick starts after this returns, and one that was under way on another thread has ended. */
    void stop();

private:
    class Ticker;
    class Wake;
    std::shared_ptr<Ticker> ticker; // let go on the message thread: the framework may still be about to call it
    std::shared_ptr<Wake> wake;     // the message loop's handle on hurry requests, shared with the loop's callback

    HousekeepingClock (const HousekeepingClock&) = delete;
    HousekeepingClock& operator= (const HousekeepingClock&) = delete;
};
