/*
 * Runs work on a joinable thread, with one mutex serialising every start and join, while an atomic
 * flag reports completion.
 */
#include "util/OneOffWorker.h"

#include <system_error>

bool OneOffWorker::start (std::function<void()> work)
{
    const std::lock_guard hold (startStop);
    // Assigning to a thread that is still joinable would terminate the program.
    joinLocked();
    // Cleared before the thread exists; afterwards, it could overwrite the true set by very short
    // work.
    finished.store (false, std::memory_order_relaxed);
    try
    {
        thread = std::thread (
            [this, toRun = std::move (work)]
            {
                toRun();
                finished.store (true, std::memory_order_release); // after the work, so a reader that sees it sees the work's writes
            });
    }
    catch (const std::system_error&)
    {
        finished.store (true, std::memory_order_release);
        return false;
    }
    return true;
}

void OneOffWorker::stop()
{
    const std::lock_guard hold (startStop);
    joinLocked();
}

std::unique_lock<std::mutex> OneOffWorker::stopAndHoldOff()
{
    std::unique_lock hold (startStop);
    joinLocked();
    // The mutex stays locked as ownership passes to the caller.
    return hold;
}

void OneOffWorker::joinLocked()
{
    if (thread.joinable())
        thread.join();
}
