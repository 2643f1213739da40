/*
 * Checks what FileStatus reports for a regular file, a FIFO, a folder and paths with nothing
 * there, using real entries in a temporary folder that is deleted at the end.
 */
#include <gtest/gtest.h>

#include "platform/FileStatus.h"

#include <fcntl.h>
#include <sys/stat.h>

TEST (FileStatus, KindsSizeAndModificationTime)
{
    // createTempFile picks an unused name without creating anything, so the folder must be made
    // before files go into it.
    const auto folder = juce::File::createTempFile ("status");
    folder.createDirectory();
    const auto file = folder.getChildFile ("file.txt");
    file.replaceWithText ("12345");
    const auto fifo = folder.getChildFile ("fifo");
    ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);

    // 2001-09-09 01:46:40.123456789 UTC
    const timespec times[2] = { { 1000000000, 123456789 }, { 1000000000, 123456789 } };
    // The time is set after the content, since writing would change it again.
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);

    const auto ofFile = FileStatus::of (file);
    EXPECT_TRUE (ofFile.exists && ofFile.isRegularFile && ! ofFile.isFolder);
    EXPECT_EQ (ofFile.sizeInBytes, 5);
    // The 123456789 ns add 123 ms to the whole seconds; the rest is cut off.
    EXPECT_EQ (ofFile.modificationTimeMs, 1000000000123);

    const auto ofFifo = FileStatus::of (fifo);
    EXPECT_TRUE (ofFifo.exists && ! ofFifo.isRegularFile && ! ofFifo.isFolder) << "a FIFO is no regular file";

    const auto ofFolder = FileStatus::of (folder);
    EXPECT_TRUE (ofFolder.exists && ofFolder.isFolder && ! ofFolder.isRegularFile);

    for (const auto& nothing : { folder.getChildFile ("missing"), juce::File() })
    {
        const auto status = FileStatus::of (nothing);
        EXPECT_FALSE (status.exists || status.isRegularFile || status.isFolder);
        EXPECT_EQ (status.modificationTimeMs, 0);
    }
    folder.deleteRecursively();
}
