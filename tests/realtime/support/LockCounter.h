#pragma once

#include <cstddef>

/**
    Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock, which std::mutex, the framework's critical
    sections and its waitable events all take) made by the calling thread while a ScopedLockCount is alive.

    Linked only into corvane_alloc_tests, which interposes the two functions and forwards them to the C library.
*/
class ScopedLockCount
{
public:
    ScopedLockCount();
    ~ScopedLockCount();

    std::size_t count() const;

    ScopedLockCount (const ScopedLockCount&) = delete;
    ScopedLockCount& operator= (const ScopedLockCount&) = delete;

private:
    std::size_t startCount;
};
