#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

/**
    Runs one piece of work at a time on a thread of its own, for work that cannot be interrupted and ends by itself
    within a short time. The editor starts work and asks, without waiting, whether it still runs; a preparation on
    another thread (a host's) may stop it at the same time: starts and stops are kept apart by a mutex that the poll
    never takes. Whatever the work wrote is seen by a thread once isRunning() has told it false.
*/
class OneOffWorker
{
public:
    OneOffWorker() = default;
    ~OneOffWorker() { stop(); }

    OneOffWorker (const OneOffWorker&) = delete;
    OneOffWorker& operator= (const OneOffWorker&) = delete;

    /** Waits for any earlier work to end, then starts this one. False when no thread could be made (nothing runs). */
    bool start (std::function<void()> work);

    /** Waits for the running work, if any, to end. */
    void stop();

    /** Stops the work and keeps any new start waiting until the returned lock is released: for changing what the
        work reads. */
    [[nodiscard]] std::unique_lock<std::mutex> stopAndHoldOff();

    bool isRunning() const noexcept { return ! finished.load (std::memory_order_acquire); }

private:
    void joinLocked();

    std::mutex startStop;
    std::thread thread;
    std::atomic<bool> finished { true };
};
