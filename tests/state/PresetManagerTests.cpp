/*
 * Checks how user presets are named, saved, listed, loaded, deleted and exported, using real files
 * in a scratch folder. Most tests write or save a file, change the limiter's ceiling, then call
 * the manager and look at the ceiling, the current name, the status text and the folder's
 * contents. The ceiling serves as the marker that tells whether, and from which file, a state was
 * loaded. The status keeps the text of an earlier operation until another one replaces it, so the
 * order of calls matters in tests that read it. The last two tests run against a whole processor,
 * to see what a load leaves alone.
 */
#include "parameters/ParameterIds.h"
#include "platform/StagedFile.h"
#include "processor/PluginProcessor.h"
#include "state/PresetManager.h"
#include "support/ParameterTreeHost.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace Ids = ParameterIds;

// The shared setting for the file tests: a small parameter tree, a manager whose user folder is
// the scratch folder, and helpers that write files past the manager.
class PresetStore : public ScratchFolder
{
protected:
    ParameterTreeHost host;
    PresetManager presets { host.tree, folder };

    float ceiling() { return host.tree.getRawParameterValue (Ids::limiterCeilingDb)->load(); }
    void setCeiling (float db)
    {
        auto& p = host.parameter (Ids::limiterCeilingDb);
        // The host's setter takes a value from 0 to 1, so the level in dB is converted first.
        p.setValueNotifyingHost (p.convertTo0to1 (db));
    }

    // Uses the stem exactly as given, without sanitising, so tests can place files such as
    // "a:b.xml" that a save would not name that way.
    juce::File presetFile (const juce::String& stem) const { return folder.getChildFile (stem + ".xml"); }

    // A preset document with the limiter's ceiling and whatever else is given inside the root element.
    static juce::String document (const juce::String& ceilingText, const juce::String& more = {})
    {
        // The extra text lands after the ceiling's element and inside the root, so a second PARAM
        // passed there makes a duplicate identifier.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters stateVersion=\"4\">"
               "<PARAM id=\"limiterCeilingDb\" value=\""
               + ceilingText + "\"/>" + more + "</Parameters>\r\n";
    }

    void writePreset (const juce::String& stem, const juce::String& text) const
    {
        // The text is written without a byte order mark and with its line ends unchanged, so the
        // file has exactly the bytes of the string; the size test depends on that. A failed ASSERT
        // here leaves this helper but not the calling test.
        ASSERT_TRUE (presetFile (stem).replaceWithText (text, false, false, nullptr));
    }

    // Loading must have changed nothing: parameters, current name and status as they were.
    void expectRefused (const juce::String& name, const juce::String& status)
    {
        // No document in these tests uses -3, so any value taken over from a refused file would be
        // noticed. The status, unlike the ceiling and the name, is compared with the reason for
        // the refusal.
        setCeiling (-3.0f);
        const auto nameBefore = presets.getCurrentPresetName();

        EXPECT_FALSE (presets.loadPreset (name));
        EXPECT_EQ (presets.getLastStatus(), status);
        EXPECT_FLOAT_EQ (ceiling(), -3.0f);
        EXPECT_EQ (presets.getCurrentPresetName(), nameBefore);
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        // Lists folders as well as files and does not skip hidden entries, so a leftover temporary
        // cannot escape the comparison. Subfolders are not searched.
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());
        // The sort respects case, so expected lists must be given in character order.
        names.sort (false);
        return names;
    }
};
} // namespace

TEST (PresetNames, AreSanitisedIntoSafeFileStems)
{
    // Seventy characters with a run of blanks near the end. The expected stem has 63, so the cut
    // must not leave a blank at its end.
    const juce::String seventy = juce::String::repeatedString ("abcdefghij", 6) + "abc   defg";
    // 64 characters of four bytes each make 256 bytes. The 50 expected are 200 bytes: here the
    // limit on bytes cuts the name, and it does so between whole characters.
    const juce::String fourByte = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xa4"), 64);

    // Pairs of typed text and expected stem, where an empty stem means the name is refused. A path
    // separator refuses the whole name, while other characters unfit for file names become one
    // underscore each, so q"<x>| gives q__x__. Blanks collapse to one, and blanks and dots at the
    // ends go. Device names are refused in any case, even with an extension, as in "Aux.take";
    // "nul." is refused too, but "COM0" and "console" are ordinary names.
    const std::pair<juce::String, juce::String> cases[] = {
        { "  My   Voice\t1 ", "My Voice 1" },
        { "Line\r\nbreak", "Line break" },
        { "a/b", "" },
        { "a\\b", "" },
        { "a:b?c*", "a_b_c_" },
        { "q\"<x>|", "q__x__" },
        { juce::String ("bell") + juce::String::charToString (7), "bell_" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9"), juce::CharPointer_UTF8 ("Caf\xc3\xa9") },
        { "...", "" },
        { "   ", "" },
        { "", "" },
        { "...x..", "x" },
        { "x . .", "x" },
        { seventy, juce::String::repeatedString ("abcdefghij", 6) + "abc" },
        { fourByte, juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xa4"), 50) },
        // Portable names: Unicode spaces are blanks, and a reordered display or a device's name is refused.
        { juce::CharPointer_UTF8 ("\xe2\x80\x83Lead\xe2\x80\x83"), "Lead" },
        { juce::CharPointer_UTF8 ("Lead\xc2\xa0\xc2\xa0Vocal\xe3\x80\x80"), "Lead Vocal" },
        { juce::CharPointer_UTF8 ("take\xe2\x80\xaelmx.exe"), "" },
        { juce::CharPointer_UTF8 ("\xe2\x81\xa6take"), "" },
        { "con", "" },
        { " CON ", "" },
        { "Aux.take", "" },
        { "lpt9", "" },
        { "nul.", "" },
        { "Con Brio", "Con Brio" },
        { "COM0", "COM0" },
        { "console", "console" },
    };

    for (const auto& [typed, stem] : cases)
        EXPECT_EQ (PresetManager::sanitizePresetName (typed), stem) << typed;

    // The limits must hold for each result whichever rule shaped it, so all cases are measured
    // again, in characters and in UTF-8 bytes.
    for (const auto& [typed, stem] : cases)
    {
        const auto sanitised = PresetManager::sanitizePresetName (typed);
        EXPECT_LE (sanitised.length(), PresetManager::maxNameCharacters);
        EXPECT_LE ((int) sanitised.getNumBytesAsUTF8(), PresetManager::maxNameBytes);
    }
}

TEST_F (PresetStore, SavesTheStateWithItsNameAndStampButWithoutMapsAndSlots)
{
    setCeiling (-6.0f);
    auto& live = host.tree.state;
    live.setProperty ("tooltipsEnabled", 0, nullptr);
    // The content does not matter here; the properties only have to exist so that their absence
    // from the file means something.
    for (const auto* embedded : { "breathAnalysisV1", "roomAnalysisV1", "noiseAnalysisV1", "abStateA", "abStateB" })
        live.setProperty (embedded, "AAAA", nullptr);
    live.setProperty ("abShowingA", false, nullptr);

    ASSERT_TRUE (presets.savePreset ("  My   Voice ", false));

    const auto file = presetFile ("My Voice");
    const auto text = file.loadFileAsString();
    // The declaration, the blank line after it and the CR LF line ends are all part of the
    // expected text, so a change of XML writer or of its options shows here.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Parameters")) << text.substring (0, 80);
    // Once the CR LF pairs are taken out, any line feed still there was a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "CR LF line ends";

    const auto saved = juce::ValueTree::fromXml (text);
    EXPECT_EQ (saved.getProperty ("presetName").toString(), "My Voice");
    // The format numbers, version, build and edition are compared with fixed text, so a change to
    // the stamp needs a matching change here.
    EXPECT_EQ ((int) saved.getProperty ("stateFormatVersion"), 4);
    EXPECT_EQ ((int) saved.getProperty ("stateVersion"), 4);
    EXPECT_EQ (saved.getProperty ("createdWithVersion").toString(), "0.9.0-beta.1");
    EXPECT_EQ (saved.getProperty ("createdWithBuild").toString(), "1");
    EXPECT_EQ (saved.getProperty ("edition").toString(), "beta");
    // An ordinary root property is kept, which shows that the six below are left out by name and
    // not because root properties are dropped in general.
    EXPECT_EQ ((int) saved.getProperty ("tooltipsEnabled"), 0);
    for (const auto* embedded : { "breathAnalysisV1", "roomAnalysisV1", "noiseAnalysisV1", "abStateA", "abStateB", "abShowingA" })
        EXPECT_FALSE (saved.hasProperty (embedded)) << embedded;
    // The file holds the plain level in dB and not the normalised value.
    EXPECT_EQ (saved.getChildWithProperty ("id", Ids::limiterCeilingDb).getProperty ("value").toString(), "-6.0");

    EXPECT_EQ (presets.getCurrentPresetName(), "My Voice");
    EXPECT_EQ (presets.getLastStatus(), "Preset saved");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("My Voice.xml")) << "no temporary file is left";
}

TEST_F (PresetStore, SavingOverAnExistingPresetNeedsOverwrite)
{
    // The old content is not XML, so a refused or accepted save cannot depend on being able to
    // read it.
    writePreset ("Lead", "old");

    EXPECT_FALSE (presets.savePreset ("Lead", false));
    EXPECT_EQ (presetFile ("Lead").loadFileAsString(), "old");
    EXPECT_EQ (presets.getLastStatus(), "Preset already exists");
    // A refused save must not take over the name either; a new manager starts as "Init".
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");

    EXPECT_TRUE (presets.savePreset ("Lead", true));
    EXPECT_TRUE (presetFile ("Lead").loadFileAsString().contains ("presetName=\"Lead\""));
}

TEST_F (PresetStore, ARefusedNameChangesNothingAndASaveSaysSo)
{
    // The last literal is split because b is a hexadecimal digit: written together, the escape
    // would run on and swallow it.
    const juce::String names[] = { "", "   ", "a/b", "...", "con", juce::CharPointer_UTF8 ("a\xe2\x80\xae"
                                                                                           "b") };
    // All loads come before the first save, since the check after them needs the initial status
    // still in place.
    for (const auto& name : names)
        EXPECT_FALSE (presets.loadPreset (name)) << name;
    EXPECT_EQ (presets.getLastStatus(), "No preset operation has run");

    for (const auto& name : names)
    {
        // Saving first resets the status to that of a successful save, so each name has to produce
        // the refusal message anew.
        ASSERT_TRUE (presets.savePreset ("Earlier", true));
        EXPECT_FALSE (presets.savePreset (name, true)) << name;
        EXPECT_EQ (presets.getLastStatus(), "Preset name is invalid") << name;
        EXPECT_EQ (presets.getCurrentPresetName(), "Earlier") << name;
    }
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Earlier.xml"));
}

// Only a save makes the user preset folder: an instance that never saves leaves the user's home as it was, also one
// whose folder does not exist.
TEST_F (PresetStore, TheFolderIsMadeByTheFirstSaveOnly)
{
    const auto home = folder.getChildFile ("missing-home");
    const auto presetFolder = home.getChildFile (".config/Corvane/Presets");
    // A second manager on the same tree, whose folder and the folders above it do not exist yet.
    PresetManager store (host.tree, presetFolder);
    // Listing and loading must cope with a missing folder: an empty list and a plain failure, with
    // nothing created on the way.
    EXPECT_TRUE (store.getUserPresetNames().isEmpty());
    EXPECT_FALSE (store.loadPreset ("Lead"));
    EXPECT_FALSE (home.exists()) << "made without a save";

    // The save has to create the whole chain of folders, from the missing home down to Presets.
    ASSERT_TRUE (store.savePreset ("Lead", false));
    EXPECT_TRUE (presetFolder.getChildFile ("Lead.xml").existsAsFile());
    EXPECT_EQ (store.getUserPresetNames(), juce::StringArray ("Lead"));
}

TEST_F (PresetStore, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    // A folder in the way of the target: the temporary file is written but cannot replace it.
    ASSERT_TRUE (presetFile ("Blocked").getChildFile ("inside").create());
    // Overwriting is allowed, so the failure comes from the replacement itself and not from the
    // check for an existing preset.
    EXPECT_FALSE (presets.savePreset ("Blocked", true));
    EXPECT_EQ (presets.getLastStatus(), "Could not write preset atomically");
    EXPECT_TRUE (presetFile ("Blocked").getChildFile ("inside").existsAsFile());
    // The one entry is the blocking folder, so the temporary file was removed after the failure.
    EXPECT_EQ (filesInFolder(), juce::StringArray ("Blocked.xml"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");
}

TEST_F (PresetStore, AReadOnlyFolderKeepsTheOldPreset)
{
    writePreset ("Lead", "old");
    // Without write permission on the folder no file can be created in it, which a temporary
    // beside the preset needs.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    // Some users, such as root, are not bound by permission bits. A trial file finds out, and is
    // deleted again in case it could be made.
    const bool permissionsBind = ! folder.getChildFile ("probe").create();
    folder.getChildFile ("probe").deleteFile();

    // The result is kept and checked later, so the permissions are restored before a skip or a
    // failed check can end the test.
    const bool saved = presets.savePreset ("Lead", true);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    if (! permissionsBind)
        GTEST_SKIP() << "this user writes into read-only folders";

    EXPECT_FALSE (saved);
    EXPECT_EQ (presets.getLastStatus(), "Could not write preset atomically");
    // The preset file itself was never made read-only; it survives because the new content was to
    // go into another file first.
    EXPECT_EQ (presetFile ("Lead").loadFileAsString(), "old");
}

TEST_F (PresetStore, LoadsASavedPresetBack)
{
    setCeiling (-6.0f);
    ASSERT_TRUE (presets.savePreset ("Round Trip", false));
    // Moves the ceiling away from the saved value, and Init then resets the rest, so the -6 found
    // afterwards can only come from the file.
    setCeiling (-2.0f);
    presets.loadFactoryPreset (0);

    // Loading sanitises the typed name just as saving does, so extra blanks still lead to the same
    // file.
    ASSERT_TRUE (presets.loadPreset ("  Round    Trip "));
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);
    EXPECT_EQ (presets.getCurrentPresetName(), "Round Trip") << "the sanitised name, not the file's property";
    EXPECT_EQ (presets.getLastStatus(), "Preset loaded");
    EXPECT_EQ (host.tree.state.getProperty ("presetName").toString(), "Round Trip");

    presets.loadFactoryPreset (1);
    EXPECT_FALSE (host.tree.state.hasProperty ("presetName")) << "a factory load starts from the default state";
}

TEST_F (PresetStore, TheNameComesFromTheFileNotFromItsContents)
{
    // Puts a presetName into the root that differs from the file's stem, so the two possible
    // sources of the name can be told apart.
    writePreset ("Chosen", document ("-6", "").replace ("stateVersion=\"4\"", "presetName=\"Other\" stateVersion=\"4\""));
    ASSERT_TRUE (presets.loadPreset ("Chosen"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Chosen");
}

TEST_F (PresetStore, TheSizeLimitIsCheckedBeforeReading)
{
    // Pads a valid document with blanks after the root element, where XML allows them. A blank is
    // one byte in UTF-8, so the file reaches exactly the wanted size and stays well formed.
    const auto exact = [] (juce::int64 size)
    {
        auto text = document ("-6");
        return text + juce::String::repeatedString (" ", (int) (size - (juce::int64) text.getNumBytesAsUTF8()));
    };

    writePreset ("Largest", exact (PresetManager::maxPresetFileBytes));
    // Confirms that writing added no bytes, without which the two sizes would not lie on either
    // side of the limit.
    ASSERT_EQ (presetFile ("Largest").getSize(), PresetManager::maxPresetFileBytes);
    EXPECT_TRUE (presets.loadPreset ("Largest")) << presets.getLastStatus();
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);

    // One byte more, with the same valid content, so size is the sole reason for the refusal.
    writePreset ("TooLarge", exact (PresetManager::maxPresetFileBytes + 1));
    expectRefused ("TooLarge", "Preset file is empty or too large");

    writePreset ("Empty", "");
    expectRefused ("Empty", "Preset file is empty or too large");

    expectRefused ("Missing", "Preset file does not exist");
}

TEST_F (PresetStore, MalformedAndHostileDocumentsAreRefused)
{
    // The 10000 open and 10000 closing tags take 70000 bytes. The expected message is the one for
    // malformed XML, so this file passes the size limit and is refused for its depth.
    const juce::String deep = juce::String::repeatedString ("<a>", 10000) + juce::String::repeatedString ("</a>", 10000);
    // Dropping 20 characters removes the closing root tag with its line end, 15 in all, and 5
    // more, so the text stops inside the value attribute. The entity example would give a usable
    // ceiling if it were expanded, but the whole document is refused.
    const std::pair<const char*, juce::String> files[] = {
        { "NotXml", "this is not a preset" },
        { "Truncated", document ("-6").dropLastCharacters (20) },
        { "Entities", "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY e \"-6\">]><Parameters><PARAM id=\"limiterCeilingDb\" value=\"&e;\"/></Parameters>" },
        { "Deep", "<Parameters>" + deep + "</Parameters>" },
    };

    for (const auto& [stem, text] : files)
    {
        SCOPED_TRACE (stem);
        writePreset (stem, text);
        expectRefused (stem, "Preset XML is malformed");
    }

    // The bytes FF and FE never occur in valid UTF-8. They are written as raw data so that no text
    // conversion changes them.
    const char invalidUtf8[] = "<Parameters presetName=\"\xff\xfe\"/>";
    // One byte less than the array, to leave out its terminating zero.
    ASSERT_TRUE (presetFile ("Bytes").replaceWithData (invalidUtf8, sizeof (invalidUtf8) - 1));
    expectRefused ("Bytes", "Preset XML is malformed");
}

TEST_F (PresetStore, ValuesAreClampedAndABadTreeIsRefusedWithTheValidatorsMessage)
{
    writePreset ("Loud", document ("500"));
    // A value beyond the range is no reason to refuse a file: 500 is brought down to the upper
    // end.
    ASSERT_TRUE (presets.loadPreset ("Loud"));
    EXPECT_FLOAT_EQ (ceiling(), host.parameter (Ids::limiterCeilingDb).getNormalisableRange().end);

    // The same identifier twice, with different values, leaves no clear answer, so the whole file
    // is refused rather than one value chosen.
    writePreset ("Twice", document ("-6", "<PARAM id=\"limiterCeilingDb\" value=\"-2\"/>"));
    expectRefused ("Twice", "Rejected state with a duplicate parameter identifier");

    writePreset ("Foreign", "<OtherPlugin><PARAM id=\"limiterCeilingDb\" value=\"-6\"/></OtherPlugin>");
    expectRefused ("Foreign", "Rejected state with an unexpected root element");
}

TEST_F (PresetStore, AcceptsAByteOrderMark)
{
    // The third argument writes the byte order mark ahead of the XML declaration; the loader has
    // to get past it.
    ASSERT_TRUE (presetFile ("Marked").replaceWithText (document ("-6"), false, true, nullptr));
    EXPECT_TRUE (presets.loadPreset ("Marked")) << presets.getLastStatus();
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);
}

TEST_F (PresetStore, ANamedPipeIsNeitherListedNorOpened)
{
    // Opening a pipe for reading waits until someone writes to it, so a manager that opened this
    // one would hang the test. To the manager it must look like a missing file.
    ASSERT_EQ (::mkfifo (presetFile ("Pipe").getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_TRUE (presets.getUserPresetNames().isEmpty());
    expectRefused ("Pipe", "Preset file does not exist");
}

TEST_F (PresetStore, ListsPresetFilesOnlySortedIgnoringCase)
{
    // A sort by character code would put both capitals first, as Alpha, Delta, beta, gamma; the
    // expected order shows that case is ignored.
    for (const auto* stem : { "beta", "Alpha", "gamma", "Delta" })
        writePreset (stem, document ("-6"));
    // Three entries that must not be listed: a file with another extension, a folder whose name
    // ends in .xml, and a preset file one level down.
    ASSERT_TRUE (folder.getChildFile ("notes.txt").create());
    ASSERT_TRUE (folder.getChildFile ("Folder.xml").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub").getChildFile ("Inner.xml").create());

    EXPECT_EQ (presets.getUserPresetNames().joinIntoString ("|"), "Alpha|beta|Delta|gamma");
    juce::StringArray fileNames;
    for (const auto& file : presets.getUserPresetFiles())
        fileNames.add (file.getFileName());
    EXPECT_EQ (fileNames.joinIntoString ("|"), "Alpha.xml|beta.xml|Delta.xml|gamma.xml");
}

// A save killed while it wrote leaves its temporary beside the presets: it is never listed nor loaded as a preset, and
// the listing clears it once no save can still be busy with it.
TEST_F (PresetStore, AKilledSaveLeavesNoPresetBehind)
{
    ASSERT_TRUE (presets.savePreset ("Keep", false));
    const auto killedSave = [this] (juce::RelativeTime age)
    {
        // Takes the name a real save would use for its temporary. Just the path is kept; the
        // StagedFile object is gone before the file is written in the next step.
        const auto file = StagedFile::beside (presetFile ("Keep")).getFile();
        EXPECT_TRUE (file.replaceWithText (document ("-6").substring (0, 60)));
        // The age is set through the modification time, which spares the test any waiting.
        file.setLastModificationTime (juce::Time::getCurrentTime() - age);
        return file;
    };
    // The two ages lie on either side of the listing's limit: ten minutes is old enough to be
    // cleared, one second is not.
    const auto stale = killedSave (juce::RelativeTime::minutes (10));
    const auto recent = killedSave (juce::RelativeTime::seconds (1));

    // This call has a side effect the next checks depend on: listing the names is what removes the
    // stale temporary.
    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray ("Keep"));
    EXPECT_EQ (presets.getUserPresetFiles().size(), 1);
    EXPECT_FALSE (stale.exists()) << "the listing clears what a killed save left";
    EXPECT_TRUE (recent.exists()) << "a save may still be writing it";

    ASSERT_TRUE (presets.savePreset ("Keep", true));
    // A later save leaves another save's recent temporary in place. The temporary's name comes
    // before "Keep.xml" in character order.
    EXPECT_EQ (filesInFolder(), juce::StringArray (recent.getFileName(), "Keep.xml"));
}

// A listed file that has gone by the time it is chosen is not replaced by the file of its sanitised name.
TEST_F (PresetStore, AListedFileActsOnlyOnItself)
{
    // "a:b" sanitises to "a_b", so a mix-up between the two files is possible; the different
    // ceilings, -6 and -2, show which one was loaded.
    writePreset ("a:b", document ("-6"));
    writePreset ("a_b", document ("-2"));
    // The list holds paths taken at this moment, so its first entry still names the file after
    // that file is deleted below.
    const auto listed = presets.getUserPresetFiles();
    ASSERT_EQ (listed.size(), 2);
    ASSERT_EQ (listed[0].getFileName(), "a:b.xml");

    ASSERT_TRUE (presets.loadPresetFile (listed[0]));
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);
    ASSERT_TRUE (presets.deleteUserPresetFile (listed[0]));
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");

    EXPECT_FALSE (presets.deleteUserPresetFile (listed[0]));
    EXPECT_FALSE (presets.loadPresetFile (listed[0]));
    EXPECT_EQ (presets.getLastStatus(), "Preset file does not exist");
    EXPECT_TRUE (presetFile ("a_b").existsAsFile());
    // A ceiling of -2 would mean that the sibling had been loaded in place of the missing file.
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);

    const auto outside = folder.getChildFile ("sub").getChildFile ("outside.xml");
    ASSERT_TRUE (outside.create());
    EXPECT_FALSE (presets.deleteUserPresetFile (outside)) << "only the user preset folder's own files";
    EXPECT_TRUE (outside.existsAsFile());

    const auto notes = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.create());
    EXPECT_FALSE (presets.deleteUserPresetFile (notes)) << "only preset files";
    EXPECT_TRUE (notes.existsAsFile());
}

// A file copied into the folder under a name that sanitising would change is loaded and deleted as it is listed,
// never mistaken for the preset whose file has the sanitised name.
TEST_F (PresetStore, AListedNameActsOnExactlyItsFile)
{
    writePreset ("a:b", document ("-6"));
    writePreset ("a_b", document ("-2"));
    // The name is listed as it stands on disk, even though no save would produce it.
    ASSERT_TRUE (presets.getUserPresetNames().contains ("a:b"));

    // An exact match with a listed name comes before sanitising; otherwise this would load "a_b"
    // and give -2.
    ASSERT_TRUE (presets.loadPreset ("a:b"));
    EXPECT_FLOAT_EQ (ceiling(), -6.0f);
    EXPECT_EQ (presets.getCurrentPresetName(), "a:b");

    EXPECT_TRUE (presets.deleteUserPreset ("a:b"));
    EXPECT_FALSE (presetFile ("a:b").exists());
    EXPECT_TRUE (presetFile ("a_b").existsAsFile());
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");

    // The file "a:b.xml" is gone, so the same text is now sanitised to "a_b" and loads the file
    // with -2.
    ASSERT_TRUE (presets.loadPreset ("a:b")) << "an unlisted name still means its sanitised file";
    EXPECT_FLOAT_EQ (ceiling(), -2.0f);
}

TEST_F (PresetStore, DeletingThePresetInUseRenamesItInit)
{
    ASSERT_TRUE (presets.savePreset ("Mine", false));
    ASSERT_TRUE (presets.savePreset ("Other", false));
    // Saving made "Other" the current preset, so "Mine" is loaded to be the one in use.
    ASSERT_TRUE (presets.loadPreset ("Mine"));

    // Deleting a preset that is not in use leaves the current name alone.
    EXPECT_TRUE (presets.deleteUserPreset ("Other"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Mine");
    EXPECT_TRUE (presets.deleteUserPreset ("Mine"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Init");

    EXPECT_FALSE (presets.deleteUserPreset ("Mine"));
    EXPECT_FALSE (presets.deleteUserPreset ("a/b"));
    // A folder with a preset's file name is not a preset, and deleting by that name must not
    // remove it.
    ASSERT_TRUE (folder.getChildFile ("Folder.xml").createDirectory());
    EXPECT_FALSE (presets.deleteUserPreset ("Folder"));
    EXPECT_TRUE (folder.getChildFile ("Folder.xml").isDirectory());
}

TEST_F (PresetStore, ExportWritesTheWholeLiveStateOverAnExistingFile)
{
    setCeiling (-6.0f);
    ASSERT_TRUE (presets.savePreset ("Mine", false));
    ASSERT_TRUE (presets.loadPreset ("Mine"));
    // Unlike a preset, an export keeps the A/B slots and analysis maps, so one of each is set and
    // looked for in the file.
    host.tree.state.setProperty ("abStateA", "AAAA", nullptr);
    host.tree.state.setProperty ("noiseAnalysisV1", "BBBB", nullptr);

    const auto target = folder.getChildFile ("export.xml");
    // 400000 characters of old text; any of them surviving would mean that the file was written
    // over and not replaced.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old ", 100000)));

    ASSERT_TRUE (presets.exportCurrentSettings (target));
    EXPECT_EQ (presets.getLastStatus(), "Current settings exported");

    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << "replaced whole";
    EXPECT_FALSE (text.contains ("old "));
    const auto exported = juce::ValueTree::fromXml (text);
    EXPECT_EQ (exported.getProperty ("presetName").toString(), "Mine");
    EXPECT_EQ (exported.getProperty ("abStateA").toString(), "AAAA");
    EXPECT_EQ (exported.getProperty ("noiseAnalysisV1").toString(), "BBBB");
    EXPECT_EQ ((int) exported.getProperty ("stateFormatVersion"), 4);
    EXPECT_EQ (exported.getProperty ("edition").toString(), "beta");
    EXPECT_EQ (exported.getChildWithProperty ("id", Ids::limiterCeilingDb).getProperty ("value").toString(), "-6.0");
}

TEST_F (PresetStore, ExportRefusesAFolderAndReportsAFailedWrite)
{
    EXPECT_FALSE (presets.exportCurrentSettings (folder));
    EXPECT_EQ (presets.getLastStatus(), "Invalid export destination");

    // The parent folder does not exist, and export does not create it as the first save does, so
    // the write itself fails and the status differs from that of an invalid destination.
    EXPECT_FALSE (presets.exportCurrentSettings (folder.getChildFile ("missing").getChildFile ("settings.xml")));
    EXPECT_EQ (presets.getLastStatus(), "Could not export current settings");
}

namespace
{
// Puts a second manager on a real processor's parameters, with the scratch folder as its store.
// The processor also has a manager of its own, which the Init test uses.
class PresetStoreOfProcessor : public ScratchFolder
{
protected:
    CorvaneAudioProcessor processor;
    PresetManager presets { processor.parameters, folder };
};
} // namespace

// The output trim, the gain bypass, the A/B slots and the analysis maps are not settings a preset carries.
TEST_F (PresetStoreOfProcessor, LoadingReplacesOnlyTheParametersAndTreeProperties)
{
    // Trim, bypass and the shown slot get values opposite to or different from those in the file
    // below, so a load that carried any of them over would be seen.
    processor.restoreAutoLevelTrim (2.0f);
    processor.gainBypass = true;
    const juce::ValueTree slotA { "Parameters" };
    processor.abStateA = slotA;
    processor.abShowingA = true;

    ASSERT_TRUE (folder.getChildFile ("Carried.xml")
                     .replaceWithText ("<Parameters stateVersion=\"4\" outputAutoTrim=\"0.25\" gainBypass=\"0\" "
                                       "abShowingA=\"0\" breathAnalysisV1=\"AAAA\" catCommentsEnabled=\"0\">"
                                       "<PARAM id=\"limiterCeilingDb\" value=\"-6\"/></Parameters>"));
    ASSERT_TRUE (presets.loadPreset ("Carried")) << presets.getLastStatus();

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (Ids::limiterCeilingDb)->load(), -6.0f);
    // An ordinary root property does come in with the preset, in contrast to the ones checked
    // next.
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("catCommentsEnabled"), 0);
    EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), 2.0f);
    EXPECT_TRUE (processor.gainBypass.load());
    // Two ValueTrees are equal when they refer to the same node, so this shows that the slot was
    // not even replaced by an equal copy.
    EXPECT_EQ (processor.abStateA, slotA);
    EXPECT_TRUE (processor.abShowingA);
    // The file carries a breath map; an idle analyser shows that the map was not handed on, and
    // the next check that it did not stay in the tree.
    EXPECT_EQ (processor.breathAnalyzer.state.load(), (int) ZuvovIvez::AnalyzerState::Idle);
    EXPECT_FALSE (processor.parameters.state.hasProperty ("breathAnalysisV1"));
}

TEST_F (PresetStoreOfProcessor, InitIsTheDefaultStateWithoutTheProcessorsRootProperties)
{
    // The processor puts root properties of its own into the tree. This makes sure one is there,
    // so that finding none after Init means they were removed.
    ASSERT_TRUE (processor.parameters.state.hasProperty ("outputAutoTrim"));
    processor.presetManager.loadFactoryPreset (0);
    EXPECT_EQ (processor.parameters.state.getNumProperties(), 0);
    // Compares content and not identity: the live state must match the default state the manager
    // keeps, in properties and children alike.
    EXPECT_TRUE (processor.parameters.copyState().isEquivalentTo (processor.presetManager.getDefaultState()));
}
