#pragma once

#include <atomic>

/**
    The hand-over of memory that a Vocal Suite module gets only once it is switched on: the audio thread asks for it,
    a thread off the audio thread makes it (every page written) and marks it ready, and only from then on does the
    audio thread touch it. Making it twice, or on two threads at once, is excluded here; keeping a preparation apart
    is the caller's.
*/
class MemoryOnDemand
{
public:
    /** Preparation, while no thread makes the memory: nothing is ready; asked straight away unless onDemand. */
    void withdraw (bool onDemand) noexcept
    {
        ready.store (false, std::memory_order_release);
        asked.store (! onDemand, std::memory_order_relaxed);
    }

    /** Any thread, the audio thread among them: the memory is wanted. */
    void ask() noexcept
    {
        if (! ready.load (std::memory_order_relaxed))
            asked.store (true, std::memory_order_relaxed);
    }

    bool isReady() const noexcept { return ready.load (std::memory_order_acquire); }

    /** Off the audio thread: runs make when the memory was asked for and is not ready, unless another thread runs it
        now, and hands it over. True when it ran make. */
    template <typename Make>
    bool makeIfAsked (Make&& make)
    {
        if (ready.load (std::memory_order_acquire) || ! asked.load (std::memory_order_relaxed))
            return false;
        bool claimed = false;
        if (! making.compare_exchange_strong (claimed, true))
            return false;

        make();
        ready.store (true, std::memory_order_release);
        making.store (false);
        return true;
    }

private:
    std::atomic<bool> ready { false }; // made: only then does the audio thread touch it
    std::atomic<bool> asked { false };
    std::atomic<bool> making { false }; // held by the thread that makes it
};
