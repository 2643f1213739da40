#include "ui/common/UiTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
/** The interface's frame: every UiTimer is due on a frame, a whole number of frames apart. */
constexpr double frameMs = 1000.0 / 60.0;
} // namespace

class UiTimer::Pulse final : private juce::Timer
{
public:
    ~Pulse() override { stopTimer(); }

    void add (UiTimer& timer)
    {
        // Due on the first frame of its stride no sooner than its interval, less half a frame, from now (from the
        // pulse, when a tick starts it): timers of one stride tick together, and on frames of every timer whose
        // stride divides theirs. The frames count from when the first of the running timers started.
        timer.frames = framesOf (timer.intervalMs);
        const auto from = ticking ? lastTickMs : juce::Time::getMillisecondCounterHiRes();
        if (shortestIntervalMs() == 0)
            originMs = lastTickMs = from;
        timer.dueFrame = strideFrame (from + timer.intervalMs - 0.5 * frameMs, timer.frames, true);
        if (std::find (running.begin(), running.end(), &timer) == running.end())
            running.push_back (&timer);
        retune();
    }

    void remove (UiTimer& timer)
    {
        const auto found = std::find (running.begin(), running.end(), &timer);
        if (found == running.end())
            return;
        // While the pulse ticks, the list keeps its order and length: the slot is emptied and swept after the tick.
        if (ticking)
            *found = nullptr;
        else
            running.erase (found);
        retune();
    }

    void displayRefreshed (double refreshMs)
    {
        ++refreshesSinceWatch;
        if (! paced)
        {
            paced = true;
            retune();
        }
        tick (refreshMs);
    }

    int intervalMs() const noexcept { return getTimerInterval(); }

private:
    /** While the display paces it, the framework timer only watches for the refreshes to end (the window closed or
        hidden) and then takes over again. */
    static constexpr int watchMs = 250;

    void timerCallback() override
    {
        if (paced)
        {
            if (std::exchange (refreshesSinceWatch, 0) > 0)
                return;
            paced = false;
            retune();
        }
        tick (juce::Time::getMillisecondCounterHiRes());
    }

    void tick (double now)
    {
        // A timer ticks at the pulse nearest its due time: up to half the time between pulses early.
        const auto early = juce::jlimit (0.0, 0.5 * frameMs * framesOf (shortestIntervalMs()), 0.5 * (now - lastTickMs));
        lastTickMs = now;
        ticking = true;
        // Indexed, not iterated: a tick may start timers (appended, not due before their interval) or stop them.
        for (size_t i = 0; i < running.size(); ++i)
        {
            auto* timer = running[i];
            if (timer == nullptr || frameTime (timer->dueFrame) - now > early)
                continue;
            // Its next frame; one it has missed already (the message thread was busy) is skipped for the next to come.
            timer->dueFrame += timer->frames;
            if (frameTime (timer->dueFrame) - now <= early)
                timer->dueFrame = strideFrame (now + early, timer->frames, false) + timer->frames;
            timer->timerCallback();
        }
        ticking = false;
        std::erase (running, nullptr);
        retune();
    }

    double frameTime (std::int64_t frame) const noexcept
    {
        return originMs + (double) frame * frameMs;
    }

    /** The frame a whole number of strides from frame 0 that is the first at or after the time, or the last at or
        before it. */
    std::int64_t strideFrame (double timeMs, int frames, bool atOrAfter) const noexcept
    {
        const auto strides = (timeMs - originMs) / (frames * frameMs);
        return (std::int64_t) (atOrAfter ? std::ceil (strides) : std::floor (strides)) * frames;
    }

    /** An interval in whole frames, at least one. */
    static int framesOf (int ms) noexcept
    {
        return juce::jmax (1, juce::roundToInt (ms / frameMs));
    }

    /** The shortest interval of the running timers, 0 when none runs. */
    int shortestIntervalMs() const noexcept
    {
        int shortest = 0;
        for (const auto* timer : running)
            if (timer != nullptr)
                shortest = shortest == 0 ? timer->intervalMs : juce::jmin (shortest, timer->intervalMs);
        return shortest;
    }

    /** Runs the framework timer at the shortest interval asked for, slowly while the display paces the pulse, not at
        all when no UiTimer runs. Left alone while the pulse ticks: the tick's end retunes it. */
    void retune()
    {
        if (ticking)
            return;
        const auto shortestMs = shortestIntervalMs();
        if (shortestMs == 0)
        {
            // Until a display refreshes again, timers started from now on tick from the framework timer.
            paced = false;
            refreshesSinceWatch = 0;
            stopTimer();
            return;
        }
        if (const auto wanted = paced ? watchMs : shortestMs; wanted != getTimerInterval())
            startTimer (wanted);
    }

    std::vector<UiTimer*> running;
    bool ticking = false;
    bool paced = false;
    int refreshesSinceWatch = 0;
    double lastTickMs = 0.0;
    double originMs = 0.0; // the time of frame 0
};

// Made on first use, after the framework's own statics, so it is gone before them at exit; it is stopped by then, as
// every UiTimer stops when destroyed.
UiTimer::Pulse& UiTimer::sharedPulse()
{
    static Pulse pulse;
    return pulse;
}

UiTimer::UiTimer() : group (Group::joining)
{
    if (group != nullptr)
        group->members.push_back (this);
}

UiTimer::~UiTimer()
{
    stopTimer();
    if (group != nullptr)
        std::erase (group->members, this);
}

bool UiTimer::isHeld() const noexcept
{
    return group != nullptr && group->held;
}

bool UiTimer::isTimerRunning() const noexcept
{
    return intervalMs > 0 && ! isHeld();
}

void UiTimer::startTimer (int newIntervalMs) noexcept
{
    if (newIntervalMs <= 0)
    {
        stopTimer();
        return;
    }
    intervalMs = newIntervalMs;
    if (! isHeld())
        sharedPulse().add (*this);
}

void UiTimer::startTimerHz (int timesPerSecond) noexcept
{
    startTimer (timesPerSecond > 0 ? juce::jmax (1, 1000 / timesPerSecond) : 0);
}

void UiTimer::stopTimer() noexcept
{
    if (intervalMs <= 0)
        return;
    intervalMs = 0;
    if (! isHeld())
        sharedPulse().remove (*this);
}

void UiTimer::displayRefreshed (double refreshMs)
{
    sharedPulse().displayRefreshed (refreshMs);
}

int UiTimer::pulseIntervalMs() noexcept
{
    return sharedPulse().intervalMs();
}

//==============================================================================
UiTimer::Group* UiTimer::Group::joining = nullptr;

UiTimer::Group::~Group()
{
    release();
    for (auto* member : members)
        member->group = nullptr;
}

void UiTimer::Group::hold() noexcept
{
    if (std::exchange (held, true))
        return;
    for (auto* member : members)
        if (member->intervalMs > 0)
            sharedPulse().remove (*member);
}

void UiTimer::Group::release() noexcept
{
    if (! std::exchange (held, false))
        return;
    // Each counts its interval again from now.
    for (auto* member : members)
        if (member->intervalMs > 0)
            sharedPulse().add (*member);
}

UiTimer::Group::Joining::Joining (Group& group) noexcept : previous (std::exchange (joining, &group)) {}

void UiTimer::Group::Joining::end() noexcept
{
    if (std::exchange (ended, true))
        return;
    joining = previous;
}
