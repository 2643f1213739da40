#include "ui/common/UiTimer.h"

#include <algorithm>
#include <utility>
#include <vector>

class UiTimer::Pulse final : private juce::Timer
{
public:
    ~Pulse() override { stopTimer(); }

    void add (UiTimer& timer)
    {
        // A timer started by a tick is due a whole interval after that pulse.
        timer.dueMs = (ticking ? lastTickMs : juce::Time::getMillisecondCounterHiRes()) + timer.intervalMs;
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

    int intervalMs() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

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
        const auto early = juce::jlimit (0.0, 0.5 * shortestIntervalMs(), 0.5 * (now - lastTickMs));
        lastTickMs = now;
        ticking = true;
        // Indexed, not iterated: a tick may start timers (appended, not due before their interval) or stop them.
        for (size_t i = 0; i < running.size(); ++i)
        {
            auto* timer = running[i];
            if (timer == nullptr || timer->dueMs - now > early)
                continue;
            const auto interval = (double) timer->intervalMs;
            timer->dueMs = now - timer->dueMs > interval ? now + interval : timer->dueMs + interval;
            timer->timerCallback();
        }
        ticking = false;
        std::erase (running, nullptr);
        retune();
    }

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
        const auto shortest = shortestIntervalMs();
        if (shortest == 0)
        {
            // Until a display refreshes again, timers started from now on tick from the framework timer.
            paced = false;
            refreshesSinceWatch = 0;
            stopTimer();
            return;
        }
        if (const auto wanted = paced ? watchMs : shortest; wanted != getTimerInterval() || ! isTimerRunning())
            startTimer (wanted);
    }

    std::vector<UiTimer*> running;
    bool ticking = false;
    bool paced = false;
    int refreshesSinceWatch = 0;
    double lastTickMs = 0.0;
};

// Made on first use, after the framework's own statics, so it is gone before them at exit; it is stopped by then, as
// every UiTimer stops when destroyed.
UiTimer::Pulse& UiTimer::sharedPulse()
{
    static Pulse pulse;
    return pulse;
}

UiTimer::~UiTimer()
{
    stopTimer();
}

void UiTimer::startTimer (int newIntervalMs) noexcept
{
    if (newIntervalMs <= 0)
    {
        stopTimer();
        return;
    }
    intervalMs = newIntervalMs;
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
