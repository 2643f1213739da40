/*
 * Converts a timestamp to local time and formats it in a fixed stack buffer.
 */
#include "platform/LocalTimeText.h"

#include <ctime>

juce::String LocalTimeText::format (juce::int64 secondsSince1970, const char* pattern)
{
    const auto moment = (std::time_t) secondsSince1970;
    std::tm local {};
    if (pattern == nullptr || ::localtime_r (&moment, &local) == nullptr)
        return {};

    char text[32] {};
    const auto length = std::strftime (text, sizeof (text), pattern, &local);
    // A result that does not fit gives length 0, hence empty text.
    return juce::String::fromUTF8 (text, (int) length);
}
