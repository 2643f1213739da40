#pragma once

#include <juce_core/juce_core.h>

/** A text file read from outside with a size limit. Only a regular file is opened (a FIFO or a device could block
    the reader), and one above the limit is refused before any of it is read. The bytes are decoded the
    framework's way: UTF-16 by its byte order mark, UTF-8 (its byte order mark skipped), and Windows-1252 when
    the bytes are not valid UTF-8. */
struct BoundedTextFile
{
    enum class Outcome
    {
        read,
        unreadable, ///< missing, not a regular file, or it could not be opened
        tooLarge
    };

    Outcome outcome = Outcome::unreadable;
    juce::int64 sizeInBytes = 0;
    juce::String text;

    static BoundedTextFile read (const juce::File& file, juce::int64 maxBytes);
};
