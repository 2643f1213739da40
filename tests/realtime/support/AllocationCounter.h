#pragma once

#include <cstddef>

/**
    Counts heap allocations made by the calling thread while a ScopedAllocationCount is alive.

    Linked only into corvane_alloc_tests, which replaces the global operator new family and
    interposes malloc, calloc and realloc (JUCE's HeapBlock allocates through those), so every
    allocation the real-time code could make on the audio thread is seen.
*/
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const;
    /** The bytes asked for by those allocations. */
    std::size_t bytes() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    std::size_t startCount, startBytes;
};
