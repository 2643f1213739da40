#include "ui/common/OneDecimalText.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace OneDecimalText
{
namespace
{
/** Beyond this the tenths are left to snprintf (they would not fit the digits below). */
constexpr float largestWrittenHere = 1.0e9f;

char* append (char* out, const char* end, const char* text) noexcept
{
    while (*text != 0 && out < end)
        *out++ = *text++;
    return out;
}
} // namespace

void write (std::span<char> text, const char* prefix, float value, const char* suffix) noexcept
{
    if (text.empty())
        return;
    if (! (std::abs (value) < largestWrittenHere))
    {
        std::snprintf (text.data(), text.size(), "%s%.1f%s", prefix, (double) value, suffix);
        return;
    }
    // A float times ten is exact in a double, so rounding it to a whole number in the default mode (to nearest, halves
    // to even) rounds the exact value, as printf does.
    auto tenths = (std::uint64_t) std::abs (std::nearbyint ((double) value * 10.0));
    std::array<char, 16> digits {};
    auto first = digits.end();
    *--first = (char) ('0' + tenths % 10);
    *--first = '.';
    tenths /= 10;
    do
    {
        *--first = (char) ('0' + tenths % 10);
        tenths /= 10;
    } while (tenths != 0);
    if (std::signbit (value))
        *--first = '-';

    auto* out = text.data();
    const auto* end = text.data() + text.size() - 1;
    out = append (out, end, prefix);
    for (auto* digit = first; digit != digits.end() && out < end; ++digit)
        *out++ = *digit;
    out = append (out, end, suffix);
    *out = 0;
}
} // namespace OneDecimalText
