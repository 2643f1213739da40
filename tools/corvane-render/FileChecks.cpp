/*
 * Decides whether an output path may be written and reads input files up to a size limit,
 * reporting a refusal as text that names the path. The write check goes from what stands at the
 * path, through the files that must be kept, to the folder, and the first obstacle found is the
 * one reported. The answers describe the file system at the moment of asking and reserve nothing.
 */
#include "FileChecks.h"

#include "platform/StagedFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace FileChecks
{
namespace
{
bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    // Device and inode together identify a file, so hard links and symbolic links to it match
    // under other names. If either path cannot be examined the answer is false.
    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 && stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

const char* kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a directory";
    if (S_ISFIFO (mode))
        return "a named pipe";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    return S_ISSOCK (mode) ? "a socket" : "something other than a regular file";
}

// What stands at the path when it is neither absent nor a regular file nor a link to one.
std::optional<juce::String> nonRegularKind (const juce::File& file)
{
    struct stat own
    {
    }, followed {};
    // Points into the File's own path string, which outlives this function's use of it.
    const auto path = file.getFullPathName().toRawUTF8();
    // lstat looks at a link itself instead of following it, so a link to nothing is not taken for
    // an absent file. A path that lstat cannot examine counts as absent here.
    if (lstat (path, &own) != 0 || S_ISREG (own.st_mode))
        return std::nullopt;
    if (! S_ISLNK (own.st_mode))
        return juce::String (kindOf (own.st_mode));
    if (stat (path, &followed) != 0)
        return juce::String ("a link that leads to no file");
    return S_ISREG (followed.st_mode) ? std::nullopt : std::optional<juce::String> ("a link to " + juce::String (kindOf (followed.st_mode)));
}
} // namespace

bool isNamedPipe (const juce::File& file)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a pipe counts as one too.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

std::optional<juce::String> refusalToWrite (const juce::File& output, std::initializer_list<juce::File> filesToKeep)
{
    if (const auto kind = nonRegularKind (output))
        return output.getFullPathName() + " is " + *kind;
    // The path comparison also catches two equal paths where no file exists yet, which sameFile
    // cannot match.
    for (const auto& kept : filesToKeep)
        if (output == kept || sameFile (output, kept))
            return output.getFullPathName() + " is the same file as " + kept.getFullPathName();

    // The file is written beside the file it names or links to first and then moved in, so that folder must take
    // new files.
    const auto folder = StagedFile::finalTarget (output).getParentDirectory();
    if (! folder.isDirectory())
        return "the folder " + folder.getFullPathName() + " does not exist";
    if (access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
        return "the folder " + folder.getFullPathName() + " cannot be written";
    return std::nullopt;
}

BoundedRead readAtMost (const juce::File& file, int64_t limit)
{
    if (file.isDirectory())
        return { std::nullopt, file.getFullPathName() + " is a directory" };
    if (! file.exists())
        return { std::nullopt, "not found: " + file.getFullPathName() };
    // Asked before the stream below is made, since its constructor already opens the file.
    if (isNamedPipe (file)) // opening one waits for a writer that may never come
        return { std::nullopt, file.getFullPathName() + " is a named pipe" };

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return { std::nullopt, "cannot read " + file.getFullPathName() };

    juce::MemoryBlock bytes;
    juce::HeapBlock<char> chunk (65536);
    for (;;)
    {
        const auto got = stream.read (chunk.get(), 65536);
        // Zero is the end and a negative count an error; both leave the loop, and the stream's
        // status tells them apart afterwards.
        if (got <= 0)
            break;
        // Tested before appending, so the block never outgrows the limit. With a limit of 100000,
        // a first chunk of 65536 fits and 34464 more are accepted, but 34465 are refused.
        if ((int64_t) bytes.getSize() + got > limit)
            return { std::nullopt, file.getFullPathName() + " holds more than " + juce::String (limit) + " bytes" };
        bytes.append (chunk.get(), (size_t) got);
    }
    if (stream.getStatus().failed())
        return { std::nullopt, "cannot read " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage() };
    return { std::move (bytes), {} };
}
} // namespace FileChecks
