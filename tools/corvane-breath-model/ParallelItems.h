#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace breathmodel
{

/** Calls work (item, worker) for every item of [0, count) on up to `threads` threads (worker 0 .. threads - 1), each
    taking the next item when it is free. Results must depend on the item alone, never on the worker or the order.
    The first exception thrown by a call is raised again once all threads have ended. */
template <typename Work>
void forEachItem (int count, int threads, Work&& work)
{
    std::atomic<int> next { 0 };
    std::exception_ptr failure;
    std::mutex failureLock;

    const auto run = [&] (int worker)
    {
        for (int item; (item = next++) < count;)
        {
            try
            {
                work (item, worker);
            }
            catch (...)
            {
                const std::lock_guard guard (failureLock);
                if (failure == nullptr)
                    failure = std::current_exception();
                next = count;
            }
        }
    };

    std::vector<std::thread> pool;
    for (int worker = 1; worker < std::clamp (threads, 1, std::max (1, count)); ++worker)
        pool.emplace_back (run, worker);
    run (0);
    for (auto& thread : pool)
        thread.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

} // namespace breathmodel
