#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What corvane-render checks of the files it is given before it touches any of them.
namespace FileChecks
{
/** Whether the path names a FIFO, which a reader cannot open without waiting for a writer. */
bool isNamedPipe (const juce::File& file);

/** Why a file may not be written as an output, or nullopt when it may: it is neither absent nor a regular file nor a
    link to one (a directory, a FIFO, a device, a link to one of those or to nothing), it is one of the files to keep
    (the same file, whichever path or link names it), or the folder it is written in is missing or cannot be
    written. */
std::optional<juce::String> refusalToWrite (const juce::File& output, std::initializer_list<juce::File> filesToKeep);

struct BoundedRead
{
    std::optional<juce::MemoryBlock> bytes; // nullopt when the file could not be taken
    juce::String error;
};

/** The whole content of a file of at most `limit` bytes, read without trusting the size the file reports, so that a
    device or a growing file is refused as soon as more than `limit` bytes have come; a named pipe is refused unopened. */
BoundedRead readAtMost (const juce::File& file, int64_t limit);
} // namespace FileChecks
