/*
 * Replaces a file by filling a sibling with a random hidden name and renaming it over the target.
 * The constructor follows links, creates the sibling exclusively and locks it; the descriptor
 * stays open until destruction, so the lock lasts as long as the object. The cleanup pass tries
 * that same lock to tell a leftover from a write under way.
 */
#include "platform/StagedFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr auto extension = ".corvane-tmp";
constexpr int hexDigits = 16;
constexpr juce::int64 settledMs = 60 * 1000; // a writer that died this recently may have been creating its file

const char* pathOf (const juce::File& file)
{
    // The pointer reaches into the File's own path string, so it is valid only while that File
    // lives unchanged.
    return file.getFullPathName().toRawUTF8();
}

// Absent, or a regular file itself (not through a link): all that may be replaced or removed.
bool isAbsentOrRegular (const juce::File& file)
{
    struct stat info
    {
    };
    // An lstat failure other than ENOENT answers false, so a file that cannot be examined is left
    // alone.
    return lstat (pathOf (file), &info) == 0 ? S_ISREG (info.st_mode) : errno == ENOENT;
}

juce::String randomHex()
{
    // toHexString drops leading zeros, so a value of 0x1f needs 14 of them in front to reach the
    // length isTemporary demands.
    return juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', hexDigits);
}

juce::int64 modificationMs (const struct stat& info)
{
#if JUCE_MAC
    const auto& modified = info.st_mtimespec;
#else
    const auto& modified = info.st_mtim;
#endif
    return (juce::int64) modified.tv_sec * 1000 + (juce::int64) modified.tv_nsec / 1000000;
}

// Removes one of our temporaries when no writer holds it: the lock it takes here is free only once its writer is gone.
void removeIfAbandoned (const juce::File& file, juce::int64 nowMs)
{
    // O_NONBLOCK keeps a FIFO of that name from blocking the open until a writer comes.
    const auto descriptor = open (pathOf (file), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat info
    {
    };
    // The age test covers the gap between a writer's creating its file and locking it, when the
    // lock is still free: a file changed 30 s ago stays, as 30000 is not above 60000. LOCK_NB
    // gives up at once on a busy file.
    if (fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && nowMs - modificationMs (info) > settledMs
        && flock (descriptor, LOCK_EX | LOCK_NB) == 0 && isAbsentOrRegular (file))
        unlink (pathOf (file));
    close (descriptor);
}
} // namespace

StagedFile StagedFile::beside (const juce::File& target)
{
    return StagedFile (target);
}

StagedFile::StagedFile (const juce::File& targetToReplace)
    : target (finalTarget (targetToReplace))
{
    const auto folder = target.getParentDirectory();
    for (int attempt = 0; attempt < 8 && lock < 0; ++attempt)
    {
        temporary = folder.getChildFile ("." + randomHex() + extension);
        lock = open (pathOf (temporary), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another random name; other errors end the attempts.
        if (lock < 0 && errno != EEXIST)
            break;
    }
    if (lock >= 0 && flock (lock, LOCK_EX) != 0)
    {
        unlink (pathOf (temporary));
        close (lock);
        lock = -1;
    }
    if (lock < 0)
        temporary = juce::File();
}

StagedFile::~StagedFile()
{
    // After a successful rename the temporary's name is gone and unlink has nothing to remove;
    // otherwise this drops the unreplaced write.
    if (temporary != juce::File() && isAbsentOrRegular (temporary))
        unlink (pathOf (temporary));
    if (lock >= 0)
        close (lock);
}

bool StagedFile::overwriteTargetFileWithTemporary() const
{
    return temporary != juce::File() && isAbsentOrRegular (target) && std::rename (pathOf (temporary), pathOf (target)) == 0;
}

juce::File StagedFile::finalTarget (const juce::File& target)
{
    if (! target.isSymbolicLink())
        return target;
    char resolved[PATH_MAX];
    // realpath fails for a link that leads nowhere; the link itself is then the target, and the
    // overwrite refuses it.
    return realpath (pathOf (target), resolved) != nullptr ? juce::File (juce::String::fromUTF8 (resolved)) : target;
}

bool StagedFile::isTemporary (const juce::File& file)
{
    const auto name = file.getFileName();
    // A valid name has 1 + 16 + 12 = 29 characters, so this takes positions 1 up to 17, the 16
    // digits.
    const auto digits = name.substring (1, name.length() - juce::String (extension).length());
    return name.startsWithChar ('.') && name.endsWith (extension) && digits.length() == hexDigits
           && digits.containsOnly ("0123456789abcdef");
}

void StagedFile::removeLeftovers (const juce::File& folder)
{
    const auto now = juce::Time::currentTimeMillis();
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String (".*") + extension))
        if (isTemporary (file))
            removeIfAbandoned (file, now);
}
