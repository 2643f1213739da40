#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

/** The interface's timer: what juce::Timer offers its users, but every running UiTimer ticks from one pulse that the
    whole interface shares, on the interface's frames (60 a second). The parts that animate then tick in one callback:
    the message thread wakes once a frame instead of once per part, and the repaints of a frame reach the screen
    together.

    An interval is rounded to whole frames (16 ms is one, 33 ms two, 50 ms three) and a timer is due on the frames
    that are whole multiples of its own count, counted from one origin: every part asking for 33 ms ticks on the
    same frames, and those are among the frames of every part asking for 16 ms. However fast the display refreshes,
    the interface then paints at most 60 times a second.

    The pulse is the refresh of the display the editor shows on (displayRefreshed, called just before the window
    paints) and, while no display refreshes, a framework timer at the shortest interval asked for; nothing runs when
    no UiTimer does. A UiTimer ticks at the first pulse that comes at most half a pulse before its due frame, so a
    part asking for 16 ms ticks 60 times a second on a display refreshing at 100 Hz (every first or second refresh),
    one asking for 33 ms 30 times. A part that the message thread could not serve for longer than its interval ticks
    once, not in a burst.

    The timers of one window can be held together (Group): an editor whose window is hidden holds its timers, and
    they neither tick nor wake the message thread until it lets them go.

    Start, stop and destroy UiTimers on the message thread only. */
class UiTimer
{
public:
    class Group;

    /** Joins the group that is taking timers in (Group::Joining) when there is one. */
    UiTimer();
    virtual ~UiTimer();

    UiTimer (const UiTimer&) = delete;
    UiTimer& operator= (const UiTimer&) = delete;

    virtual void timerCallback() = 0;

    /** Ticks every intervalMs from now on (restarting the count when it already runs); 0 or less stops it. */
    void startTimer (int intervalMs) noexcept;
    void startTimerHz (int timesPerSecond) noexcept;
    void stopTimer() noexcept;

    /** Whether it ticks: started, and not held by its group. */
    bool isTimerRunning() const noexcept;
    /** The interval it ticks at (or will, once its group lets it go), 0 when stopped. */
    int getTimerInterval() const noexcept { return intervalMs; }

    /** Called at each refresh of the display a window of the interface shows on, with the time of the refresh on
        juce::Time::getMillisecondCounterHiRes's scale: the running UiTimers that are due tick now, and while the
        refreshes come the pulse's framework timer only watches for their end. */
    static void displayRefreshed (double refreshMs);

    /** The interval of the pulse's framework timer: the shortest interval asked for, a slow watch while the display
        paces the pulse, 0 while no UiTimer runs (the message thread is then not woken for them). */
    static int pulseIntervalMs() noexcept;

protected:
    struct OutsideAnyGroup
    {
    };
    /** A timer shared by the components of several windows: it joins no group. */
    explicit UiTimer (OutsideAnyGroup) noexcept {}

private:
    class Pulse;
    static Pulse& sharedPulse();
    bool isHeld() const noexcept;

    Group* group = nullptr;
    int intervalMs = 0;
    int frames = 1;            // the interval in the interface's frames
    std::int64_t dueFrame = 0; // the frame it is due at
};

/** Timers that are held and let go together: the timers of one editor window. A timer joins the group that takes
    timers in while it is made (Joining) and stays in it for its life or the group's. While the group is held, its
    timers are out of the pulse: they keep their intervals, start and stop as asked, and tick again from their
    release on. Message thread only. */
class UiTimer::Group
{
public:
    Group() = default;
    /** Lets its timers go and leaves them without a group. */
    ~Group();

    Group (const Group&) = delete;
    Group& operator= (const Group&) = delete;

    void hold() noexcept;
    void release() noexcept;
    bool isHeld() const noexcept { return held; }

    /** While it lives (or until end), every UiTimer made joins the group; the group taking timers in before it does
        so again afterwards. */
    class Joining
    {
    public:
        explicit Joining (Group& group) noexcept;
        ~Joining() { end(); }

        Joining (const Joining&) = delete;
        Joining& operator= (const Joining&) = delete;

        void end() noexcept;

    private:
        Group* previous;
        bool ended = false;
    };

private:
    friend class UiTimer;
    static Group* joining;

    std::vector<UiTimer*> members;
    bool held = false;
};
