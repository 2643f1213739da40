/*
 * Writes doubles as text and reads them back through std::to_chars and std::from_chars, which
 * ignore the C locale. The writers share one buffer helper and differ in format and rounding. The
 * reader first scans how far the number reaches, then converts that span and reports its length,
 * so a caller can go on to what follows, such as a unit.
 */
#include "parameters/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Parameters::NumberText
{
namespace
{
juce::String toChars (double value, std::chars_format format, int precision)
{
    // Large enough for any double in fixed notation with the few decimals used here.
    std::array<char, 400> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value, format, precision);

    // Reached when the text does not fit the buffer.
    if (result.ec != std::errc())
        return "0";

    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
} // namespace

juce::String fixed (double value, int decimals)
{
    return toChars (value, std::chars_format::fixed, decimals);
}

juce::String general (double value)
{
    // The general form turns to an exponent for large values: 1234567 gives "1.23457e+06".
    return toChars (value, std::chars_format::general, 6);
}

juce::String integer (double value)
{
    auto rounded = std::round (value);

    if (rounded == 0.0)
        rounded = 0.0; // drops the sign of -0

    return toChars (rounded, std::chars_format::fixed, 0);
}

LeadingNumber readLeadingNumber (std::string_view text) noexcept
{
    const auto skipDigits = [text] (size_t from)
    {
        while (from < text.size() && isDigit (text[from]))
            ++from;
        return from;
    };

    const bool hasSign = ! text.empty() && (text[0] == '-' || text[0] == '+');
    const bool negative = hasSign && text[0] == '-';
    // from_chars refuses a leading "+", so the sign is kept apart and applied to the result.
    const size_t mantissaStart = hasSign ? 1 : 0;
    const auto integerEnd = skipDigits (mantissaStart);
    auto mantissaEnd = integerEnd;

    if (mantissaEnd < text.size() && text[mantissaEnd] == '.')
        mantissaEnd = skipDigits (mantissaEnd + 1);

    const bool hasDigit = integerEnd > mantissaStart || mantissaEnd > integerEnd + 1;

    if (! hasDigit)
        return {}; // "", "-", ".", "e5"

    // Decimal magnitude of the first significant digit, to tell overflow from underflow.
    long magnitude = 0;
    {
        auto firstNonZero = mantissaStart;
        while (firstNonZero < mantissaEnd && (text[firstNonZero] == '0' || text[firstNonZero] == '.'))
            ++firstNonZero;

        // "123" gives 2 and "0.05" gives -2. A zero mantissa gets half the lowest long, so adding
        // a capped exponent can neither overflow nor turn it positive.
        if (firstNonZero == mantissaEnd)
            magnitude = std::numeric_limits<long>::min() / 2; // the mantissa is zero
        else if (firstNonZero < integerEnd)
            magnitude = (long) (integerEnd - firstNonZero) - 1;
        else
            magnitude = -(long) (firstNonZero - integerEnd);
    }

    auto end = mantissaEnd;
    long exponent = 0;

    if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        auto p = end + 1;
        const bool negativeExponent = p < text.size() && text[p] == '-';
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            ++p;

        const auto exponentEnd = skipDigits (p);

        // An "e" without digits after it stays unread: "3em" consumes one character.
        if (exponentEnd > p)
        {
            // The cap keeps a long run of digits from overflowing.
            for (auto i = p; i < exponentEnd; ++i)
                exponent = std::min (exponent * 10 + (text[i] - '0'), 1000000L);

            if (negativeExponent)
                exponent = -exponent;

            end = exponentEnd;
        }
    }

    double value = 0.0;
    const auto* first = text.data() + mantissaStart;
    const auto result = std::from_chars (first, text.data() + end, value, std::chars_format::general);

    // from_chars reports overflow and underflow alike and leaves value untouched. "1e400" has 0 +
    // 400 above zero and reads as infinity; "1e-400" reads as 0.
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;

    return { negative ? -value : value, end };
}

float toFloatClamped (double value) noexcept
{
    // std::clamp would let NaN through.
    if (std::isnan (value))
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) std::clamp (value, -largest, largest);
}
} // namespace Parameters::NumberText
