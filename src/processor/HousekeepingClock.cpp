#include "processor/HousekeepingClock.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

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
        if (stopped.load())
            return;
        startTimer (intervalMs);
        pace.store (intervalMs);
    }

    int interval() const noexcept { return pace.load(); }

    void stop()
    {
        {
            // Taking the lock waits for a tick under way; every tick after it finds the clock stopped.
            const juce::ScopedLock holdTick (tickLock);
            stopped.store (true);
        }
        stopTimer();
        pace.store (0);
    }

private:
    std::atomic<int> pace { 0 };
    juce::CriticalSection tickLock;
    std::atomic<bool> stopped { false };
    const std::function<void()> tick;
};

/** An event counter the message loop watches: a write from any thread wakes the loop, which starts the ticker at the
    interval asked for. The loop's callback holds this, so it outlives a clock destroyed while the loop calls it. */
class HousekeepingClock::Wake
{
public:
    explicit Wake (std::weak_ptr<Ticker> tickerToHurry) : ticker (std::move (tickerToHurry)) {}
    ~Wake()
    {
        if (fd >= 0)
            ::close (fd);
    }

    void request (int intervalMs) noexcept
    {
        wanted.store (intervalMs);
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one)); // a full counter is still a wake
    }

    void answer()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto taken = ::read (fd, &count, sizeof (count));
        if (const auto hurried = ticker.lock(); hurried != nullptr && hurried->interval() != wanted.load())
            hurried->start (wanted.load());
    }

    const int fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

private:
    const std::weak_ptr<Ticker> ticker;
    std::atomic<int> wanted { 0 };
};

HousekeepingClock::HousekeepingClock (std::function<void()> tick)
    : ticker (std::make_shared<Ticker> (std::move (tick))), wake (std::make_shared<Wake> (ticker))
{
    if (wake->fd >= 0)
        juce::LinuxEventLoop::registerFdCallback (wake->fd, [answering = wake] (int)
                                                  { answering->answer(); });
}

HousekeepingClock::~HousekeepingClock() { stop(); }

void HousekeepingClock::start (int intervalMs)
{
    if (ticker != nullptr)
        ticker->start (intervalMs);
}

void HousekeepingClock::hurry (int intervalMs) noexcept
{
    if (interval() != intervalMs && wake->fd >= 0)
        wake->request (intervalMs);
}

int HousekeepingClock::interval() const noexcept { return ticker != nullptr ? ticker->interval() : 0; }

void HousekeepingClock::stop()
{
    if (ticker == nullptr)
        return;
    ticker->stop();
    if (wake->fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (wake->fd);

    // The framework's timer thread picks a due timer under its lock and calls it after letting the lock go, so for a
    // moment after stopTimer it may still call this one: only the message thread, where those calls run, lets it go.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        juce::MessageManager::callAsync ([released = std::move (ticker)]() mutable
                                         { released.reset(); });
    ticker.reset();
}
