/*
 * Wraps JUCE's Base64 conversion and checks the whole text before decoding it, so malformed text
 * never reaches the converter.
 */
#include "state/Base64Text.h"

namespace Base64Text
{
namespace
{
bool isAlphabetChar (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isWellFormed (const juce::String& text) noexcept
{
    const auto length = text.length();
    // An empty text has length 0 and passes.
    if (length % 4 != 0)
        return false;

    auto p = text.getCharPointer();
    for (int i = 0; i < length; ++i)
    {
        const auto c = p.getAndAdvance();
        if (isAlphabetChar (c))
            continue;

        // "=" may only fill the last one or two places of the final quad.
        const auto fromEnd = length - i;
        if (c != '=' || fromEnd > 2)
            return false;
        // p already stands on the next character here, so "AB==" passes and "AB=C" fails.
        if (fromEnd == 2 && *p != '=')
            return false;
    }
    return true;
}
} // namespace

juce::String encode (const void* data, size_t numBytes)
{
    return juce::Base64::toBase64 (data, numBytes);
}

juce::String encode (const juce::MemoryBlock& data)
{
    return encode (data.getData(), data.getSize());
}

bool decode (const juce::String& text, juce::MemoryBlock& result)
{
    result.reset();
    if (! isWellFormed (text))
        return false;

    bool decoded = false;
    {
        // The inner scope is needed: the stream brings the block to its final size when it is
        // destroyed, so result is complete only after the brace. The false makes it overwrite
        // instead of append.
        juce::MemoryOutputStream out (result, false);
        decoded = juce::Base64::convertFromBase64 (out, text);
    }

    // Drops what was written before the conversion failed.
    if (! decoded)
        result.reset();
    return decoded;
}
} // namespace Base64Text
