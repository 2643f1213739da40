/*
 * Reads settings from environment variables and turns their text into limited numbers. The two
 * setting readers get their text through textToRead, which decides whether the fallback applies,
 * then parse the leading number and apply the row's limits. A fallback is returned without passing
 * those limits. Nothing is cached, so each call looks the variable up again.
 */
#include "platform/EnvironmentValues.h"

#include <cmath>
#include <cstdlib>

namespace EnvironmentValues
{
namespace
{
/** The text to read a setting from, or nothing when the setting takes its default. */
std::optional<juce::String> textToRead (const char* name, EmptyText empty)
{
    auto text = read (name);
    // With readsZero the empty text passes through, parses as 0 and still meets the setting's
    // limits.
    if (text.has_value() && text->isEmpty() && empty == EmptyText::givesDefault)
        return std::nullopt;
    return text;
}
} // namespace

std::optional<juce::String> read (const char* name)
{
    // The framework's lookup cannot tell an unset variable from an empty one.
    if (const char* value = std::getenv (name))
        return juce::String::fromUTF8 (value);
    return std::nullopt;
}

bool isExactlyOne (const char* name)
{
    // An unset variable gives an empty optional, which never equals a string, so the result is
    // false.
    return read (name) == juce::String ("1");
}

int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // One more than the largest int, because the smallest int has the magnitude 2147483648.
    constexpr auto limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;
    // Capping after each digit keeps the 64-bit product from overflowing, however long the number
    // is.
    for (; p.isDigit(); ++p)
        magnitude = juce::jmin (magnitude * 10 + (*p - '0'), limit);

    const auto value = negative ? -magnitude : magnitude;
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        value));
}

double leadingNumber (const juce::String& text)
{
    const auto value = text.getDoubleValue();
    // A NaN would pass through the comparisons of a later clamp, so it is replaced here.
    return std::isfinite (value) ? value : 0.0;
}

int readInteger (const IntegerSetting& setting)
{
    const auto text = textToRead (setting.name, setting.empty);
    if (! text.has_value())
        return setting.fallback;

    const auto value = leadingInteger (*text);
    switch (setting.limits.kind)
    {
        case IntegerLimits::Kind::clamped:
            return juce::jlimit (setting.limits.low, setting.limits.high, value);
        case IntegerLimits::Kind::positive:
            // With a floor of 4, a value of 2 becomes 4, while 0 gives the fallback even if that
            // is below 4.
            return value > 0 ? juce::jmax (value, setting.limits.low) : setting.fallback;
        case IntegerLimits::Kind::asRead:
            break;
    }
    return value;
}

double readNumber (const NumberSetting& setting)
{
    const auto text = textToRead (setting.name, setting.empty);
    if (! text.has_value())
        return setting.fallback;
    return juce::jlimit (setting.low, setting.high, leadingNumber (*text));
}
} // namespace EnvironmentValues
