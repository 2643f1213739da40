/*
 * Checks that OneDecimalText::write puts down the same characters as printf's %.1f between a
 * prefix and a suffix, for chosen, stepped and random values, and that it cuts the text to a short
 * buffer in the same way.
 */
#include <gtest/gtest.h>

#include "ui/common/OneDecimalText.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace
{
std::string written (float value, const char* prefix = "", const char* suffix = "")
{
    std::array<char, 48> text;
    // The buffer starts full of '#', so a place that write leaves out shows up in the string,
    // which is read up to the terminator.
    text.fill ('#');
    OneDecimalText::write (text, prefix, value, suffix);
    return text.data();
}

std::string printed (float value, const char* prefix = "", const char* suffix = "")
{
    std::array<char, 48> text {};
    std::snprintf (text.data(), text.size(), "%s%.1f%s", prefix, (double) value, suffix);
    return text.data();
}
} // namespace

TEST (OneDecimalText, WritesWhatPrintfWrites)
{
    // 0.25 gives 0.2 and 0.75 gives 0.8, while 2.35f lies just below 2.35 and gives 2.3. A carry
    // can add a digit: -9.96 becomes -10.0.
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Halves of a tenth (exact at quarters) go to the even tenth; negative numbers that round to zero keep the minus.
    for (const auto value : { 0.0f, -0.0f, 0.04f, -0.04f, 0.05f, -0.05f, 0.25f, -0.25f, 0.75f, -0.75f, 1.25f, 2.35f, -12.25f, -12.35f, 9.95f,
                              -9.96f, -99.95f, 99.9f, 0.94999999f, 123456.75f, 999999936.0f, 1.0e9f, -1.0e9f, 1.0e30f, inf, -inf })
        EXPECT_EQ (written (value, "+", " dB"), printed (value, "+", " dB")) << value;

    // Every quarter (where halves fall) across a meter's range, and random numbers of every size up to 1e9.
    for (int quarter = -800; quarter <= 800; ++quarter)
        EXPECT_EQ (written ((float) quarter / 4.0f), printed ((float) quarter / 4.0f)) << quarter;
    std::mt19937 random (76);
    std::uniform_real_distribution<float> level (-120.0f, 30.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const auto value = level (random);
        ASSERT_EQ (written (value), printed (value)) << value;
    }
    for (int i = 0; i < 20000; ++i)
    {
        // The mask keeps the sign and caps the exponent field at 157, a factor of 2 to the 30th,
        // so neither an infinity nor a NaN comes up.
        const auto value = std::bit_cast<float> ((std::uint32_t) random() & 0xcedfffffu); // magnitudes up to about 1.9e9
        ASSERT_EQ (written (value), printed (value)) << value;
    }
}

TEST (OneDecimalText, IsCutToTheBufferAsPrintfCutsIt)
{
    for (const auto size : { 1, 2, 4, 6, 9 })
        for (const auto value : { -23.45f, 7.0f, 1.0e20f })
        {
            std::array<char, 16> text, expected;
            text.fill ('#');
            expected.fill ('#');
            OneDecimalText::write (std::span (text.data(), (size_t) size), "+", value, " dB");
            std::snprintf (expected.data(), (size_t) size, "+%.1f dB", (double) value);
            // Whole arrays are compared, so a byte written past the terminator shows too: "+7.0
            // dB" takes 8 bytes with its terminator, and in a size of 9 the last must still be
            // '#'.
            EXPECT_EQ (text, expected) << value << " in " << size;
        }
    std::array<char, 1> untouched { '#' };
    // A size of 0 has no room even for the terminator, so nothing may be written.
    OneDecimalText::write (std::span (untouched.data(), 0), "", 1.0f, "");
    EXPECT_EQ (untouched[0], '#');
}
