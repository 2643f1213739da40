#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <thread>

// How long a stress test's threads run: for at least a minimum time, and then on until every thread has done its share
// of the work, so that a slow or loaded machine sees as many interleavings as a fast one instead of failing a count.
namespace WorkShares
{
struct Share
{
    const std::atomic<int64_t>& done;
    int64_t needed; // more than this many
};

/** Waits for the minimum time and for every share; false when the limit passes first (a thread stopped making
    progress). The caller then stops its threads. */
inline bool waitFor (std::chrono::milliseconds atLeast, std::initializer_list<Share> shares,
                     std::chrono::seconds limit = std::chrono::seconds (120))
{
    const auto start = std::chrono::steady_clock::now();
    const auto allDone = [&shares]
    {
        for (const auto& share : shares)
            if (share.done.load() <= share.needed)
                return false;
        return true;
    };

    for (;;)
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed >= atLeast && allDone())
            return true;
        if (elapsed >= limit)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace WorkShares
