#include "dsp/common/LibraryTanh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
float ofBits (std::uint32_t bits) { return std::bit_cast<float> (bits); }

// Counts the floats (positive and negative) of a stretch of bit patterns where check fails, and reports the first.
template <typename Check>
int failuresOver (std::uint32_t first, std::uint32_t last, std::uint32_t stride, Check&& check)
{
    int failures = 0;
    for (std::uint64_t bits = first; bits <= last; bits += stride)
        for (const auto sign : { 0u, 0x80000000u })
        {
            const float x = ofBits ((std::uint32_t) bits | sign);
            if (! check (x) && failures++ == 0)
                ADD_FAILURE() << "first failure at " << std::hexfloat << x;
        }
    return failures;
}

// The bits where the algorithm changes its way, as tanh arguments: 2^-55, e^x - 1's own thresholds at half
// (ln 2 / 2 and 1.5 ln 2, where it starts reducing, and 2^-25, below which it returns its argument), 1, the
// reductions by 23 and 57 multiples of ln 2, 22.
constexpr std::uint32_t thresholds[] = { 0x24000000u, 0x3e317218u, 0x3f051592u, 0x32800000u,
                                         0x3f800000u, 0x40f98872u, 0x419ca6b9u, 0x41b00000u };
} // namespace

TEST (LibraryTanh, GivesTheCLibrarysTanhBitForBit)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the algorithm is GNU libc's";
#else
    // Checked once over every float; here every 101st bit pattern and every float near a threshold.
    auto same = [] (float x)
    {
        const float library = std::tanh (x), ours = LibraryTanh::tanh (x);
        return std::bit_cast<std::uint32_t> (library) == std::bit_cast<std::uint32_t> (ours)
               || (std::isnan (library) && std::isnan (ours));
    };
    EXPECT_EQ (failuresOver (0u, 0x7fffffffu, 101u, same), 0);
    for (const auto threshold : thresholds)
        EXPECT_EQ (failuresOver (threshold - 300u, threshold + 300u, 1u, same), 0) << std::hex << threshold;
#endif
}

// Four at a time in lanes, every way chosen per lane: the lanes of a batch take different ways at once.
TEST (LibraryTanh, ValuesInLanesGiveTheBitsOfOneValueAtATime)
{
    std::vector<float> batch;
    int failures = 0;
    auto check = [&]
    {
        auto lanes = batch;
        LibraryTanh::tanhOfEach (lanes.data(), (int) lanes.size());
        for (size_t i = 0; i < batch.size(); ++i)
        {
            const float one = LibraryTanh::tanh (batch[i]);
            const bool same = std::bit_cast<std::uint32_t> (one) == std::bit_cast<std::uint32_t> (lanes[i])
                              || (std::isnan (one) && std::isnan (lanes[i]));
            if (! same && failures++ == 0)
                ADD_FAILURE() << "first failure at " << std::hexfloat << batch[i];
        }
        batch.clear();
    };

    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 1009u)
    {
        batch.push_back (ofBits ((std::uint32_t) bits));
        if (batch.size() == 1027) // not a multiple of four: the last values go one at a time
            check();
    }
    for (const auto threshold : thresholds)
        for (std::uint32_t bits = threshold - 300u; bits <= threshold + 300u; ++bits)
            for (const auto sign : { 0u, 0x80000000u })
                batch.push_back (ofBits (bits | sign));
    check();
    EXPECT_EQ (failures, 0);
}

TEST (LibraryTanh, StaysWithinThreeUnitsInTheLastPlaceAndKeepsItsEdges)
{
    auto close = [] (float x)
    {
        const double exact = std::tanh ((double) x);
        const float ours = LibraryTanh::tanh (x);
        const double unit = std::ldexp (1.0, std::ilogb ((float) exact) - 23);
        return std::abs (ours - exact) <= 3.0 * unit; // the library's algorithm is within 2.2
    };
    EXPECT_EQ (failuresOver (0x00800000u, 0x7f7fffffu, 997u, close), 0);

    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float x, expected;
    } edges[] = { { 0.0f, 0.0f }, { -0.0f, -0.0f }, { infinity, 1.0f }, { -infinity, -1.0f }, { 22.0f, 1.0f }, { -1.0e30f, -1.0f }, { 1.0e-20f, 1.0e-20f }, { ofBits (1u), ofBits (1u) } };
    for (const auto& edge : edges)
    {
        const float y = LibraryTanh::tanh (edge.x);
        EXPECT_EQ (y, edge.expected) << edge.x;
        EXPECT_EQ (std::signbit (y), std::signbit (edge.expected)) << edge.x;
    }
    EXPECT_TRUE (std::isnan (LibraryTanh::tanh (std::numeric_limits<float>::quiet_NaN())));
}
