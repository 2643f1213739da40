/*
 * Checks the file's status, then its size, and only then opens and reads it; each early return
 * leaves the text empty.
 */
#include "util/BoundedTextFile.h"

#include "platform/FileStatus.h"

BoundedTextFile BoundedTextFile::read (const juce::File& file, juce::int64 maxBytes)
{
    // Strictly below the int maximum, so that maxBytes + 1 and the later cast to int both fit.
    jassert (maxBytes >= 0 && maxBytes < std::numeric_limits<int>::max());
    BoundedTextFile result;
    const auto status = FileStatus::of (file);
    if (! status.isRegularFile)
        return result;

    result.sizeInBytes = status.sizeInBytes;
    if (status.sizeInBytes > maxBytes)
    {
        result.outcome = Outcome::tooLarge;
        return result;
    }

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return result;

    // One byte beyond the limit tells a file that grew since its status was taken.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) (maxBytes + 1));
    // From here the size is what was read: a file that grew past the limit reports maxBytes + 1,
    // not its full length.
    result.sizeInBytes = (juce::int64) bytes.getSize();
    if (result.sizeInBytes > maxBytes)
    {
        result.outcome = Outcome::tooLarge;
        return result;
    }

    result.text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    result.outcome = Outcome::read;
    return result;
}
