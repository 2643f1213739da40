/*
 * Stands in for the two pthread lock functions, tallies calls per thread while a ScopedLockCount
 * is alive, and forwards them to the C library.
 */
#include "realtime/support/LockCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int lockCountingDepth = 0;
thread_local std::size_t locks = 0;

using LockFunction = int (*) (pthread_mutex_t*);

/** The C library's own function of that name, looked up on first use. */
int counted (const char* name, std::atomic<LockFunction>& library, pthread_mutex_t* mutex)
{
    // Counted before the call, so a trylock that fails to get the mutex counts too.
    if (lockCountingDepth > 0)
        ++locks;
    auto function = library.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // RTLD_NEXT skips this file's own definition, which would otherwise call itself. Threads
        // racing here store the same address.
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
        library.store (function, std::memory_order_release);
    }
    return function (mutex);
}

std::atomic<LockFunction> libraryLock { nullptr };
std::atomic<LockFunction> libraryTryLock { nullptr };
} // namespace

ScopedLockCount::ScopedLockCount() : startCount (locks) { ++lockCountingDepth; }
ScopedLockCount::~ScopedLockCount() { --lockCountingDepth; }
std::size_t ScopedLockCount::count() const { return locks - startCount; }

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex) { return counted ("pthread_mutex_lock", libraryLock, mutex); }
int pthread_mutex_trylock (pthread_mutex_t* mutex) { return counted ("pthread_mutex_trylock", libraryTryLock, mutex); }
}
