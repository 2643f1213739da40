/*
 * Runs StagedFile against real files in a scratch folder. A write goes through three steps: beside
 * picks a temporary for the target, the content goes into that temporary, and
 * overwriteTargetFileWithTemporary moves it into place. Destroying the object before the last step
 * discards the temporary, so several tests use inner blocks to end its life before they count what
 * is left in the folder. The other tests cover the cleanup of old temporaries, the longest file
 * name, and targets that are not plain files.
 */
#include <gtest/gtest.h>

#include "platform/StagedFile.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Files written whole through a hidden temporary beside the target, and the leftovers of writes that died.

namespace
{
using StagedFileFolder = ScratchFolder;

/** A temporary that a write which died left behind, last changed the given time ago. */
juce::File leftover (const juce::File& target, juce::RelativeTime age)
{
    const auto file = StagedFile::beside (target).getFile(); // the object goes, the name stays free
    // The StagedFile object is already destroyed here, so nothing will delete this file when the
    // helper returns, just as after a write that died.
    file.replaceWithText ("half a document");
    // This must follow the write, which would set the time to now.
    file.setLastModificationTime (juce::Time::getCurrentTime() - age);
    return file;
}
} // namespace

TEST_F (StagedFileFolder, TheTemporaryIsHiddenBesideTheTargetAndReplacesItWhole)
{
    const auto target = folder.getChildFile ("Lead.xml");
    target.replaceWithText ("old");
    {
        const auto temporary = StagedFile::beside (target);
        const auto file = temporary.getFile();
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_TRUE (file.getFileName().startsWithChar ('.')) << file.getFileName();
        EXPECT_FALSE (file.hasFileExtension (".xml")) << "a listing of documents must never take it";
        EXPECT_TRUE (StagedFile::isTemporary (file));
        // The first object is still alive here, so its name is taken when the second is asked for.
        EXPECT_NE (file, StagedFile::beside (target).getFile()) << "two writes at once take two names";

        file.replaceWithText ("new");
        EXPECT_EQ (target.loadFileAsString(), "old") << "the target is untouched until the temporary replaces it";
        EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    // Hidden files are left out of this count and included in the next, so a forgotten temporary
    // would show up as a difference between the two.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing hidden is left";

    {
        // Leaving the block without the overwrite step destroys the object, which must delete the
        // file and leave the target alone.
        const auto abandoned = StagedFile::beside (target);
        abandoned.getFile().replaceWithText ("never finished");
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "an abandoned write leaves nothing";
    EXPECT_EQ (target.loadFileAsString(), "new");
}

// Removal needs a hidden name of the right form, enough age and no living writer. The five-minute
// leftover meets all three; the two-second one is too young, and the paused one is an hour old but
// still held.
TEST_F (StagedFileFolder, OnlyOurLeftoversThatNoWriteIsBusyWithAreRemoved)
{
    const auto target = folder.getChildFile ("out.wav");
    const auto stale = leftover (target, juce::RelativeTime::minutes (5));
    const auto busy = leftover (target, juce::RelativeTime::seconds (2));
    const auto notOurs = folder.getChildFile ("take.corvane-tmp"); // not hidden: someone's own file
    notOurs.replaceWithText ("keep");
    const auto hiddenOther = folder.getChildFile (".take.wav.part");
    hiddenOther.replaceWithText ("keep");
    const auto usersOwn = folder.getChildFile (".my-notes.corvane-tmp"); // hidden and ending so, but not ours
    usersOwn.replaceWithText ("keep");
    const auto paused = StagedFile::beside (target); // a writer stopped for minutes, still holding its temporary
    ASSERT_TRUE (paused.getFile().appendText ("half a take"));
    // All four are made an hour old, so age cannot be what saves them. The paused file gets its
    // time after appendText, which would have refreshed it.
    for (const auto& file : { notOurs, hiddenOther, usersOwn, paused.getFile() })
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

    StagedFile::removeLeftovers (folder);

    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (busy.exists()) << "a write may still be busy with it";
    EXPECT_TRUE (notOurs.exists());
    EXPECT_TRUE (hiddenOther.exists());
    EXPECT_TRUE (usersOwn.exists());
    EXPECT_TRUE (paused.getFile().exists()) << "its writer still holds it";
    // The cleanup must leave the paused writer able to finish, not just leave its file in the
    // folder.
    EXPECT_TRUE (paused.overwriteTargetFileWithTemporary());
    EXPECT_EQ (target.loadFileAsString(), "half a take");
}

TEST_F (StagedFileFolder, EveryNameTheFileSystemTakesIsWrittenWhole)
{
    // 251 letters and the four of .wav reach 255 bytes, the usual limit for one name. A temporary
    // named by adding to the full target name would be too long to create.
    const auto target = folder.getChildFile (juce::String::repeatedString ("n", 251) + ".wav"); // 255 bytes
    {
        const auto temporary = StagedFile::beside (target);
        ASSERT_TRUE (temporary.getFile().appendText ("take"));
        EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
    }
    EXPECT_EQ (target.loadFileAsString(), "take");
}

// Only a regular file is ever replaced: a link is written through, and anything else is left as it is.
TEST_F (StagedFileFolder, OnlyARegularFileOrWhatALinkLeadsToIsReplaced)
{
    // The pointer leads into the string held by the File, so that File must stay alive while the
    // path is used.
    const auto path = [] (const juce::File& file)
    { return file.getFullPathName().toRawUTF8(); };
    const auto linked = folder.getChildFile ("linked.wav");
    struct stat nullDevice
    {
    };
    // Supplies the device number with which the device node case makes its own node.
    ASSERT_EQ (::stat ("/dev/null", &nullDevice), 0);

    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> make; // false: cannot be made here
        bool replaced;
        // Compared with the file type bits of st_mode, so permissions do not matter.
        mode_t kindAfter; // what stands at the path afterwards
    };
    const Case cases[] = {
        { "new file", [] (const juce::File&)
          { return true; },
          true, S_IFREG },
        { "regular file", [] (const juce::File& f)
          { return f.replaceWithText ("old"); },
          true, S_IFREG },
        { "link to a regular file", [&] (const juce::File& f)
          { return linked.replaceWithText ("old") && linked.createSymbolicLink (f, true); },
          true, S_IFLNK },
        { "named pipe", [&] (const juce::File& f)
          { return ::mkfifo (path (f), 0644) == 0; },
          false, S_IFIFO },
        { "device node", [&] (const juce::File& f)
          { return ::mknod (path (f), S_IFCHR | 0666, nullDevice.st_rdev) == 0; },
          false, S_IFCHR },
        { "directory", [] (const juce::File& f)
          { return f.createDirectory().wasOk(); },
          false, S_IFDIR },
        { "link to nothing", [&] (const juce::File& f)
          { return folder.getChildFile ("gone").createSymbolicLink (f, true); },
          false, S_IFLNK },
    };
    // Each case builds its own entry under the same name, so the folder has to be empty again
    // before the next one starts.
    for (const auto& c : cases)
    {
        const auto target = folder.getChildFile ("target");
        if (! c.make (target))
        {
            ADD_FAILURE() << c.what << ": cannot be made here";
            continue;
        }
        {
            // The inner block destroys this object before the checks below, so a refused overwrite
            // has also discarded its temporary by then.
            const auto temporary = StagedFile::beside (target);
            ASSERT_TRUE (temporary.getFile().appendText ("new")) << c.what;
            EXPECT_EQ (temporary.overwriteTargetFileWithTemporary(), c.replaced) << c.what;
        }
        struct stat after
        {
        };
        // lstat looks at the link itself where stat would follow it. A link that was written
        // through must still be a link, while loadFileAsString below reads the file it leads to.
        ASSERT_EQ (::lstat (path (target), &after), 0) << c.what;
        EXPECT_EQ (after.st_mode & S_IFMT, c.kindAfter) << c.what;
        if (c.replaced)
            EXPECT_EQ (target.loadFileAsString(), "new") << c.what;

        ::unlink (path (target));
        ::rmdir (path (target));
        // unlink has removed anything but a directory, and rmdir a directory; the call that does
        // not fit fails without effect. The file behind the link exists in one case and needs its
        // own removal.
        linked.deleteFile();
        // This also catches a file created at the end of the link to nothing, since unlink removes
        // just the link.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << c.what << ": something was left";
    }
}
