#include "processor/HousekeepingClock.h"

#include <juce_events/juce_events.h>

#include <atomic>

class HousekeepingClock::Ticker final : public juce::Timer
{
public:
    explicit Ticker (std::function<void()> tickToRun) : tick (std::move (tickToRun)) {}

    void timerCallback() override
    {
        const juce::ScopedLock holdTick (tickLock);
        if (! stopped.load())
            tick();
    }

    void start (int intervalMs)
    {
        if (! stopped.load())
            startTimer (intervalMs);
    }

    void stop()
    {
        {
            // Taking the lock waits for a tick under way; every tick after it finds the clock stopped.
            const juce::ScopedLock holdTick (tickLock);
            stopped.store (true);
        }
        stopTimer();
    }

private:
    juce::CriticalSection tickLock;
    std::atomic<bool> stopped { false };
    const std::function<void()> tick;
};

HousekeepingClock::HousekeepingClock (std::function<void()> tick) : ticker (std::make_shared<Ticker> (std::move (tick))) {}

HousekeepingClock::~HousekeepingClock() { stop(); }

void HousekeepingClock::start (int intervalMs)
{
    if (ticker != nullptr)
        ticker->start (intervalMs);
}

int HousekeepingClock::interval() const noexcept { return ticker != nullptr ? ticker->getTimerInterval() : 0; }

void HousekeepingClock::stop()
{
    if (ticker == nullptr)
        return;
    ticker->stop();

    // The framework's timer thread picks a due timer under its lock and calls it after letting the lock go, so for a
    // moment after stopTimer it may still call this one: only the message thread, where those calls run, lets it go.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        juce::MessageManager::callAsync ([released = std::move (ticker)]() mutable
                                         { released.reset(); });
    ticker.reset();
}
