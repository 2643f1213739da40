/*
 * Asks the kernel to map the executable segments of the binary that contains mapOwnCode. That
 * function hands its own address to the loader's walk over the loaded binaries; the callback picks
 * the binary holding the address, requests its pages and ends the walk. Without the needed system
 * support the answer is simply false.
 */
#include "dsp/common/CodePages.h"

#include <cstdint>

#if defined(__linux__)
 #include <link.h>
 #include <sys/mman.h>
 #include <unistd.h>
#endif

#if defined(__linux__) && defined(MADV_POPULATE_READ)
namespace
{
struct OwnBinary
{
    std::uintptr_t codeAddress;
    bool found = false;
    // Starts true and is cleared by a segment that fails; found is separate, so a walk without a
    // match does not pass for success.
    bool mapped = true;
};

std::uintptr_t segmentStart (const dl_phdr_info& binary, const ElfW (Phdr) & segment) noexcept
{
    return binary.dlpi_addr + segment.p_vaddr;
}

bool loadsAddress (const dl_phdr_info& binary, std::uintptr_t address) noexcept
{
    for (int i = 0; i < binary.dlpi_phnum; ++i)
    {
        const auto& segment = binary.dlpi_phdr[i];
        const auto start = segmentStart (binary, segment);
        // The lower bound comes first, since the unsigned difference would wrap for an address
        // below the start.
        if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz)
            return true;
    }
    return false;
}

int mapCodeOfOwnBinary (dl_phdr_info* binary, std::size_t, void* data) noexcept
{
    auto& own = *static_cast<OwnBinary*> (data);
    if (! loadsAddress (*binary, own.codeAddress))
        return 0; // on to the next binary

    own.found = true;
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    for (int i = 0; i < binary->dlpi_phnum; ++i)
    {
        const auto& segment = binary->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
            continue;

        const auto start = segmentStart (*binary, segment);
        // madvise needs a page-aligned start. With pages of 4096 bytes, 0x1234 becomes 0x1000 and
        // the length grows by 0x234, so the end stays put.
        const auto firstPage = start & ~(page - 1);
        if (madvise (reinterpret_cast<void*> (firstPage), start + segment.p_memsz - firstPage, MADV_POPULATE_READ) != 0)
            own.mapped = false;
    }
    return 1; // found: stop
}
} // namespace
#endif

namespace CodePages
{
bool mapOwnCode() noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    OwnBinary own { reinterpret_cast<std::uintptr_t> (&mapOwnCode) };
    dl_iterate_phdr (mapCodeOfOwnBinary, &own);
    return own.found && own.mapped;
#else
    return false;
#endif
}
} // namespace CodePages
