/*
 * Replaces malloc, calloc, realloc and the global operator new and delete families, and passes the
 * requests on to glibc's own allocator. Allocations are first added to per-thread tallies, which
 * move only while a ScopedAllocationCount is alive on that thread; the scope reports the
 * difference from the tallies it found at its start. Since all memory comes from glibc's heap,
 * free() needs no replacement.
 */
#include "realtime/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C"
{
// Calling malloc itself from the replacements would lead straight back into them.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// A depth rather than a flag: when an inner scope ends it falls from 2 to 1 and the outer one goes
// on counting.
thread_local int allocationCountingDepth = 0;
thread_local std::size_t allocations = 0, allocatedBytes = 0;

void noteAllocation (std::size_t size) noexcept
{
    if (allocationCountingDepth > 0)
    {
        ++allocations;
        allocatedBytes += size;
    }
}

void* allocate (std::size_t size) noexcept
{
    noteAllocation (size);
    // Zero becomes 1 so that null can only mean failure; the tally keeps the size asked for.
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation (size);
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

// The tallies are never reset, so scopes nest: after two allocations an inner scope starts at 2,
// and one more gives 1 inside and 3 outside. A scope must be read and destroyed on the thread that
// made it.
ScopedAllocationCount::ScopedAllocationCount() : startCount (allocations), startBytes (allocatedBytes) { ++allocationCountingDepth; }
ScopedAllocationCount::~ScopedAllocationCount() { --allocationCountingDepth; }
std::size_t ScopedAllocationCount::count() const { return allocations - startCount; }
std::size_t ScopedAllocationCount::bytes() const { return allocatedBytes - startBytes; }

// C allocation entry points: forwarded to glibc's own allocator after counting.
extern "C"
{
void* malloc (std::size_t size) { return allocate (size); }
void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation (n * size);
    return __libc_calloc (n, size);
}
void* realloc (void* p, std::size_t size)
{
    // Counts as one allocation of the full new size, even if the block grows in place.
    noteAllocation (size);
    return __libc_realloc (p, size);
}
}

// Goes to allocate() and not to malloc, which would count the same request twice.
void* operator new (std::size_t size) { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

// Aligned blocks come from the same heap, so every form can ignore size and alignment. Releases
// are not counted.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
