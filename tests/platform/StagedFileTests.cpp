#include <gtest/gtest.h>

#include "platform/StagedFile.h"
#include "support/ScratchFolder.h"

// Files written whole through a hidden temporary beside the target, and the leftovers of writes that died.

namespace
{
using StagedFileFolder = ScratchFolder;

/** A temporary that a write which died left behind, last changed the given time ago. */
juce::File leftover (const juce::File& target, juce::RelativeTime age)
{
    const auto file = StagedFile::beside (target).getFile(); // the object goes, the name stays free
    file.replaceWithText ("half a document");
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
        EXPECT_TRUE (file.getFileName().startsWith (".Lead.xml.")) << file.getFileName();
        EXPECT_FALSE (file.hasFileExtension (".xml")) << "a listing of documents must never take it";
        EXPECT_TRUE (StagedFile::isTemporary (file));
        EXPECT_NE (file, StagedFile::beside (target).getFile()) << "two writes at once take two names";

        file.replaceWithText ("new");
        EXPECT_EQ (target.loadFileAsString(), "old") << "the target is untouched until the temporary replaces it";
        EXPECT_TRUE (temporary.overwriteTargetFileWithTemporary());
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing hidden is left";

    {
        const auto abandoned = StagedFile::beside (target);
        abandoned.getFile().replaceWithText ("never finished");
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "an abandoned write leaves nothing";
    EXPECT_EQ (target.loadFileAsString(), "new");
}

TEST_F (StagedFileFolder, OnlyOurLeftoversThatNoWriteIsBusyWithAreRemoved)
{
    const auto target = folder.getChildFile ("out.wav");
    const auto stale = leftover (target, juce::RelativeTime::minutes (5));
    const auto busy = leftover (target, juce::RelativeTime::seconds (2));
    const auto notOurs = folder.getChildFile ("take.corvane-tmp"); // not hidden: someone's own file
    notOurs.replaceWithText ("keep");
    const auto hiddenOther = folder.getChildFile (".take.wav.part");
    hiddenOther.replaceWithText ("keep");
    notOurs.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    hiddenOther.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

    StagedFile::removeLeftovers (folder);

    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (busy.exists()) << "a write may still be busy with it";
    EXPECT_TRUE (notOurs.exists());
    EXPECT_TRUE (hiddenOther.exists());
}
