#include "dsp/common/PageTouch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__unix__) || defined(__APPLE__)
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace
{
std::uintptr_t pageSize() noexcept
{
#if defined(__unix__) || defined(__APPLE__)
    static const auto size = (std::uintptr_t) std::max (4096L, sysconf (_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

/** Where the system can fault the pages in as if written without writing them, it does so. */
bool populateForWriting (std::uintptr_t firstPage, std::uintptr_t end) noexcept
{
#if defined(MADV_POPULATE_WRITE)
    return madvise (reinterpret_cast<void*> (firstPage), end - firstPage, MADV_POPULATE_WRITE) == 0;
#else
    (void) firstPage;
    (void) end;
    return false;
#endif
}

/** Otherwise one byte of each page is written with its own value, atomically, so that a concurrent write to the
    same byte by another thread is never lost. */
void writeOneByteOfEachPage (std::uintptr_t begin, std::uintptr_t end, std::uintptr_t page) noexcept
{
    for (auto address = begin; address < end; address = (address & ~(page - 1)) + page)
    {
        std::atomic_ref<unsigned char> byte (*reinterpret_cast<unsigned char*> (address));
        auto value = byte.load (std::memory_order_relaxed);
        while (! byte.compare_exchange_weak (value, value, std::memory_order_relaxed))
        {
        }
    }
}
} // namespace

namespace PageTouch
{
void touch (const void* data, std::size_t bytes) noexcept
{
    if (data == nullptr || bytes == 0)
        return;

    const auto page = pageSize();
    const auto begin = reinterpret_cast<std::uintptr_t> (data);
    const auto end = begin + bytes;

    if (! populateForWriting (begin & ~(page - 1), end))
        writeOneByteOfEachPage (begin, end, page);
}
} // namespace PageTouch
