#pragma once

#include <juce_core/juce_core.h>

/** A moment as local-time text. */
namespace LocalTimeText
{
/** The moment (seconds since 1970, UTC) in the local time zone, written by the C library's strftime pattern (for
    example "%Y-%m-%d %H:%M"); an empty text when it cannot be converted or the result does not fit 31 bytes. */
juce::String format (juce::int64 secondsSince1970, const char* pattern);
} // namespace LocalTimeText
