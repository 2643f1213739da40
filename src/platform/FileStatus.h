#pragma once

#include <juce_core/juce_core.h>

/** What the file system says about a path, from one status call that follows symbolic links. The framework's
    own checks cannot tell a regular file from a FIFO or a device, and opening one of those for reading can
    block, so everything read from outside is checked here first. */
struct FileStatus
{
    bool exists = false;
    bool isRegularFile = false;
    bool isFolder = false;
    juce::int64 sizeInBytes = 0;
    juce::int64 modificationTimeMs = 0; ///< seconds x 1000 + nanoseconds / 1,000,000; 0 when unknown

    static FileStatus of (const juce::File& file);
};
