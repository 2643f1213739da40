/*
 * Fills the status from a single stat call, so its fields come from the same look at the file.
 */
#include "platform/FileStatus.h"

#include <sys/stat.h>

FileStatus FileStatus::of (const juce::File& file)
{
    FileStatus status;
    struct stat info
    {
    };

    // An empty path or failed call returns the defaults, with exists false.
    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return status;

#if JUCE_MAC
    const auto& modified = info.st_mtimespec;
#else
    const auto& modified = info.st_mtim;
#endif

    status.exists = true;
    status.isRegularFile = S_ISREG (info.st_mode);
    status.isFolder = S_ISDIR (info.st_mode);
    status.sizeInBytes = (juce::int64) info.st_size;
    // 2 s and 500,000,000 ns give 2500.
    status.modificationTimeMs = (juce::int64) modified.tv_sec * 1000 + (juce::int64) modified.tv_nsec / 1000000;
    return status;
}
