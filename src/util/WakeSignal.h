#pragma once

#include <atomic>

/**
    Wakes one sleeping thread from any other thread without a lock: the real-time side may signal as often as it
    likes; it never blocks, allocates or takes a mutex (an atomic exchange, and a kernel wake-up only while the other
    thread sleeps). Signals do not count: any number of them before a wait end that one wait.
*/
class WakeSignal
{
public:
    /** Any thread: ends the current or the next wait. */
    void signal() noexcept
    {
        if (pending.exchange (1, std::memory_order_release) == 0)
            pending.notify_one();
    }

    /** The sleeping thread: returns at once when a signal is pending, else sleeps until one comes; either way the
        signal is taken. */
    void wait() noexcept
    {
        while (pending.exchange (0, std::memory_order_acquire) == 0)
            pending.wait (0, std::memory_order_relaxed);
    }

private:
    std::atomic<int> pending { 0 };
};
