#include <gtest/gtest.h>

#include "dsp/common/CodePages.h"

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// After the mapping, every page of this program's machine code is in its page table: the first call of any function
// takes no page fault. The executable mappings are read from /proc/self/maps and each page's presence from
// /proc/self/pagemap (bit 63), which the system shows without privileges.

TEST (CodePages, EveryPageOfTheProgramsCodeIsPresentOnceMapped)
{
    if (! CodePages::mapOwnCode())
        GTEST_SKIP() << "the system cannot map code ahead";

    char exe[4096] = {};
    ASSERT_GT (readlink ("/proc/self/exe", exe, sizeof (exe) - 1), 0);
    std::ifstream maps ("/proc/self/maps");
    const int pagemap = open ("/proc/self/pagemap", O_RDONLY);
    ASSERT_TRUE (maps && pagemap >= 0);
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);

    std::size_t codePages = 0, absent = 0;
    for (std::string line; std::getline (maps, line);)
    {
        std::istringstream fields (line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        if (path != exe || permissions.find ('x') == std::string::npos)
            continue;

        const auto dash = range.find ('-');
        const auto start = (std::uintptr_t) std::stoull (range.substr (0, dash), nullptr, 16);
        const auto end = (std::uintptr_t) std::stoull (range.substr (dash + 1), nullptr, 16);
        for (auto address = start; address < end; address += page, ++codePages)
        {
            std::uint64_t entry = 0;
            const bool read = pread (pagemap, &entry, sizeof (entry), (off_t) (address / page * sizeof (entry))) == sizeof (entry);
            absent += read && (entry >> 63) != 0 ? 0 : 1;
        }
    }

    close (pagemap);
    EXPECT_GT (codePages, 100u) << "the program's code was found";
    EXPECT_EQ (absent, 0u) << "of " << codePages << " pages";
}
