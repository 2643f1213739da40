#include "FileChecks.h"

#include <sys/stat.h>

namespace FileChecks
{
namespace
{
bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 && stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
} // namespace

std::optional<juce::String> refusalToWrite (const juce::File& output, std::initializer_list<juce::File> filesToKeep)
{
    if (output.isDirectory())
        return output.getFullPathName() + " is a directory";
    for (const auto& kept : filesToKeep)
        if (output == kept || sameFile (output, kept))
            return output.getFullPathName() + " is the same file as " + kept.getFullPathName();
    return std::nullopt;
}

BoundedRead readAtMost (const juce::File& file, int64_t limit)
{
    if (file.isDirectory())
        return { std::nullopt, file.getFullPathName() + " is a directory" };
    if (! file.exists())
        return { std::nullopt, "not found: " + file.getFullPathName() };

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return { std::nullopt, "cannot read " + file.getFullPathName() };

    juce::MemoryBlock bytes;
    juce::HeapBlock<char> chunk (65536);
    for (;;)
    {
        const auto got = stream.read (chunk.get(), 65536);
        if (got <= 0)
            break;
        if ((int64_t) bytes.getSize() + got > limit)
            return { std::nullopt, file.getFullPathName() + " holds more than " + juce::String (limit) + " bytes" };
        bytes.append (chunk.get(), (size_t) got);
    }
    if (stream.getStatus().failed())
        return { std::nullopt, "cannot read " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage() };
    return { std::move (bytes), {} };
}
} // namespace FileChecks
