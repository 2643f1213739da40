/*
 * Checks how parseRPP turns the text of a REAPER project into the media items of one track, and
 * what it logs. parse() writes the text to song.rpp beside the media files and hands that file to
 * parseRPP; expectItems() compares the result item by item. Without a host track name, media comes
 * back only if exactly one track with media holds the plug-in; with a name, the name decides. Many
 * cases lean on this, as a non-empty result also proves that the plug-in track was recognised.
 */
#include <gtest/gtest.h>

#include "dsp/clean/ReaperFixture.h"
#include "support/ScopedEnvironment.h"

using namespace ReaperIntegration;

namespace
{
struct ExpectedItem
{
    juce::String file; ///< relative to the project folder
    double position, sourceOffset, length;
};

/** A project folder with the media the cases name, and one elsewhere for absolute paths. */
class ProjectParsing : public ::testing::Test
{
protected:
    ProjectParsing()
    {
        for (const auto* name : { "a.wav", "b.wav", "c.wav", "sub dir/my take.wav" })
            ReaperFixture::media (folder.getChildFile (name));
        ReaperFixture::media (elsewhere.getChildFile ("far.wav"));
        // This folder and the FIFO below exist under media names without being regular files, so a
        // check for existence alone would not drop them.
        folder.getChildFile ("folder.wav").createDirectory();
        ReaperFixture::fifo (folder.getChildFile ("pipe.wav"));
    }

    // Each call overwrites song.rpp, which lies in the folder that relative FILE entries start
    // from. An empty trackName means that the host gave no name.
    std::vector<TrackMediaInfo> parse (const juce::String& text, const juce::String& trackName = {})
    {
        return parseRPP (ReaperFixture::write (folder.getChildFile ("song.rpp"), text), log, trackName);
    }

    void expectItems (const std::vector<TrackMediaInfo>& media, const std::vector<ExpectedItem>& expected, const char* what)
    {
        // On a size mismatch ASSERT leaves this helper, which keeps the loop below from indexing
        // past the end of media. It does not leave the calling test, so the remaining cases still
        // run.
        ASSERT_EQ (media.size(), expected.size()) << what << "\n"
                                                  << log.text();
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (media[i].filePath, folder.getChildFile (expected[i].file).getFullPathName()) << what;
            EXPECT_EQ (media[i].position, expected[i].position) << what;
            EXPECT_EQ (media[i].sourceOffset, expected[i].sourceOffset) << what;
            EXPECT_EQ (media[i].length, expected[i].length) << what;
        }
    }

    // Must stay declared ahead of folder and elsewhere: members are initialised in declaration
    // order, and both of those read fixture.root.
    ReaperFixture fixture;
    const juce::File folder = fixture.root.getChildFile ("projects/song");
    const juce::File elsewhere = fixture.root.getChildFile ("media");
    LookupLog log;
};
} // namespace

TEST_F (ProjectParsing, ItemsOfThePluginTrack)
{
    using Rpp::item;
    const auto far = elsewhere.getChildFile ("far.wav").getFullPathName();
    // item() takes file, position, length and source offset in that order. A number that is
    // negative, infinite, NaN or beyond a double's range drops its item, and so does a length of
    // 0. Text that is no number depends on the field: "abc" as a position reads as 0 and keeps
    // b.wav, while as a length it drops the item. Only the first token counts, so "+2.5e0 7" gives
    // 2.5 and "1 2" gives 1.
    const struct
    {
        const char* what;
        juce::String items;
        std::vector<ExpectedItem> expected;
    } cases[] = {
        { "relative FILE, no SOFFS", item ("a.wav", "2.5", "4"), { { "a.wav", 2.5, 0.0, 4.0 } } },
        { "SOFFS read", item ("a.wav", "1", "2", "0.75"), { { "a.wav", 1.0, 0.75, 2.0 } } },
        { "quoted path with spaces", item ("\"sub dir/my take.wav\"", "3", "1"), { { "sub dir/my take.wav", 3.0, 0.0, 1.0 } } },
        { "absolute FILE used as it is", item (far.quoted(), "0", "1"), { { "../../media/far.wav", 0.0, 0.0, 1.0 } } },
        { "sorted by position", item ("a.wav", "5", "1") + item ("b.wav", "1", "1") + item ("c.wav", "3", "1"), { { "b.wav", 1.0, 0.0, 1.0 }, { "c.wav", 3.0, 0.0, 1.0 }, { "a.wav", 5.0, 0.0, 1.0 } } },
        { "item without FILE dropped", item ({}, "1", "1") + item ("b.wav", "2", "1"), { { "b.wav", 2.0, 0.0, 1.0 } } },
        { "missing, folder and FIFO media dropped",
          item ("missing.wav", "1", "1") + item ("folder.wav", "2", "1") + item ("pipe.wav", "3", "1") + item ("c.wav", "4", "1"),
          { { "c.wav", 4.0, 0.0, 1.0 } } },
        { "unusable numbers dropped",
          item ("a.wav", "1e999", "1") + item ("a.wav", "-1", "1") + item ("a.wav", "1", "1", "-0.5") + item ("a.wav", "1", "0")
              + item ("a.wav", "1", "-3") + item ("a.wav", "1", "abc") + item ("a.wav", "nan", "1") + item ("a.wav", "1", "inf")
              + item ("b.wav", "abc", "2"),
          { { "b.wav", 0.0, 0.0, 2.0 } } },
        // An exponent past the range of an int once wrapped round to a small one: 1e4294967297 read as 10.
        { "exponents beyond a double's range and overlong numbers dropped",
          item ("a.wav", "1e4294967297", "1") + item ("a.wav", "1", "1e9933333339") + item ("a.wav", "1", "1", "-1e9933333339")
              + item ("a.wav", "1", "1", "1e-4294967297") + item ("a.wav", "1" + juce::String::repeatedString ("0", 70), "1")
              + item ("b.wav", "+2.5e0 7", "1 2"),
          { { "b.wav", 2.5, 0.0, 1.0 } } },
    };

    for (const auto& c : cases)
        expectItems (parse (Rpp::project (Rpp::track ("Vox", Rpp::pluginChain() + c.items))), c.expected, c.what);
}

TEST_F (ProjectParsing, TildeMeansTheHomeFolder)
{
    // Points HOME at the fixture's root, the parent of media, so that ~/media/far.wav names the
    // file made by the constructor, whatever the machine's own home folder is.
    const ScopedEnvironment home ("HOME", elsewhere.getParentDirectory().getFullPathName());
    const auto media = parse (Rpp::project (Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("~/media/far.wav"))));
    ASSERT_EQ (media.size(), 1u) << log.text();
    EXPECT_EQ (media[0].filePath, elsewhere.getChildFile ("far.wav").getFullPathName());
}

TEST_F (ProjectParsing, ChoiceOfTrack)
{
    using Rpp::item;
    using Rpp::pluginChain;
    using Rpp::track;
    const auto twoPluginTracks = track ("Lead Vox", pluginChain() + item ("a.wav")) + track ("Double", pluginChain() + item ("b.wav"));
    // A host name overrides the plug-in: it picks a track by name, ignoring case, whether or not
    // the plug-in sits on it, and without a match there is no fallback to the sole plug-in track.
    // Tracks without media are left out first, which is why the case with two tracks called Lead
    // Vox logs a plug-in count of 0 although the first one holds the chain.
    const struct
    {
        const char* what;
        juce::String tracks, hostName;
        std::vector<ExpectedItem> expected;
        const char* logLine;
    } cases[] = {
        { "one plug-in track, no host name", track ("Guitar", item ("c.wav")) + track ("Lead Vox", pluginChain() + item ("a.wav")), {}, { { "a.wav", 0.0, 0.0, 1.0 } }, "  Unique Corvane track \xe2\x80\x94 returning its media\n" },
        { "two plug-in tracks, no host name", twoPluginTracks, {}, {}, "  Multiple Corvane tracks \xe2\x80\x94 no track name, skipping\n" },
        { "host name picks one of two plug-in tracks, any case", twoPluginTracks, "DOUBLE", { { "b.wav", 0.0, 0.0, 1.0 } }, "  Matched track \"DOUBLE\" by name \xe2\x80\x94 1 media item(s)\n" },
        { "host name matches a track without the plug-in", track ("lead vox", item ("c.wav")), "Lead Vox", { { "c.wav", 0.0, 0.0, 1.0 } }, "  Matched track \"Lead Vox\" by name" },
        { "host name not found: the sole plug-in track is not taken", track ("Lead Vox", pluginChain() + item ("a.wav")), "Bass", {}, "  No track named \"Bass\" found in this project\n" },
        { "a track without media is no candidate", track ("Lead Vox", pluginChain()) + track ("Lead Vox", item ("c.wav")), "Lead Vox", { { "c.wav", 0.0, 0.0, 1.0 } }, "  Scanned 2 track(s), 0 with Corvane, 1 with media\n" },
        { "no plug-in track, no host name", track ("Guitar", item ("c.wav")), {}, {}, "  Scanned 1 track(s), 0 with Corvane, 1 with media\n" },
    };

    for (const auto& c : cases)
    {
        log = {};
        expectItems (parse (Rpp::project (c.tracks), c.hostName), c.expected, c.what);
        // The expected lines hold a dash outside ASCII, written as UTF-8 bytes, whereas a
        // juce::String made from a plain char pointer expects ASCII.
        EXPECT_TRUE (log.text().contains (juce::CharPointer_UTF8 (c.logLine))) << c.what << "\n"
                                                                               << log.text();
    }
}

TEST_F (ProjectParsing, EveryPluginFormatMarksItsTrack)
{
    // A track is marked when a block's tag is a plug-in format and its name contains the
    // plug-in's, both regardless of case. The NOTES case has the right name in the wrong kind of
    // block.
    const struct
    {
        juce::String tag, name;
        bool marks;
    } cases[] = {
        { "VST", "VST3: Corvane (Corvane)", true },
        { "vst", "VSTi: corvane", true },
        { "AU", "AU: Corvane: Corvane", true },
        { "LV2", "LV2: Corvane (Corvane)", true },
        { "CLAP", "CLAP: Corvane (Corvane)", true },
        { "VST", "VST3: ReaEQ (Cockos)", false },
        { "NOTES", "Corvane goes here", false },
    };

    for (const auto& c : cases)
    {
        log = {};
        // No host name is passed, so the one item comes back exactly when the chain marks the
        // track.
        const auto media = parse (Rpp::project (Rpp::track ("Vox", Rpp::pluginChain (c.tag, c.name) + Rpp::item ("a.wav"))));
        EXPECT_EQ (media.size(), c.marks ? 1u : 0u) << c.tag << " " << c.name;
    }

    log = {};
    // Written out by hand because the effect sits inside the item here, and the track has no
    // FXCHAIN of its own.
    const auto takeEffect = "    <ITEM\n      POSITION 1\n      LENGTH 2\n      <TAKEFX\n        <CLAP \"CLAP: Corvane\"\n        >\n      >\n"
                            "      <SOURCE WAVE\n        FILE a.wav\n      >\n    >\n";
    EXPECT_EQ (parse (Rpp::project (Rpp::track ("Vox", takeEffect))).size(), 1u) << "a take effect marks the track too";
    EXPECT_TRUE (log.text().contains ("  >> Track 1 \"Vox\" has Corvane + 1 item(s)\n")) << log.text();
}

TEST_F (ProjectParsing, MalformedStructure)
{
    const auto pluginTrack = Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("a.wav", "1", "2"));
    // Cuts the text at its last closer, the one that ends the track. With an unclosed
    // <REAPER_PROJECT in front, two blocks stay open.
    const auto unterminated = pluginTrack.upToLastOccurrenceOf (">", false, false);
    // Blocks still open at the end of the file count as if they were closed there, and surplus
    // closers must not upset the nesting of what follows. In the case of a track inside a track,
    // the inner closer ends only the inner block, so the chain and the item still belong to the
    // outer track.
    const struct
    {
        const char* what;
        juce::String text;
        size_t items;
    } cases[] = {
        { "project and track left open at the end", "<REAPER_PROJECT\n" + unterminated, 1 },
        { "item left open at the end", "<REAPER_PROJECT\n  <TRACK\n    <FXCHAIN\n      <VST \"Corvane\"\n      >\n    >\n    <ITEM\n      LENGTH 1\n      FILE a.wav\n", 1 },
        { "stray closers before the track", ">\n>\n>\n" + Rpp::project (pluginTrack), 1 },
        { "stray closers and a track left open", ">\n>\n" + unterminated, 1 },
        { "CR LF line endings", Rpp::project (pluginTrack).replace ("\n", "\r\n"), 1 },
        { "CR line endings", Rpp::project (pluginTrack).replace ("\n", "\r"), 1 },
        { "a track inside a track is no new track", "<TRACK\n  <TRACK\n  >\n" + Rpp::pluginChain() + Rpp::item ("a.wav") + ">\n", 1 },
        { "only openers", juce::String::repeatedString ("<TRACK\n<ITEM\n", 5000), 0 },
        { "only closers", juce::String::repeatedString (">\n", 5000), 0 },
        { "binary junk", juce::String::repeatedString ("\x01<\x7f> FILE \"\"\n", 100), 0 },
    };

    for (const auto& c : cases)
    {
        log = {};
        EXPECT_EQ (parse (c.text).size(), c.items) << c.what << "\n"
                                                   << log.text();
    }
}

TEST_F (ProjectParsing, FileThatCannotBeReadYieldsNothing)
{
    // The limit is 64 * 1024 * 1024 = 67108864 bytes, and the last file exceeds it by one. Only
    // that case has a message of its own; the other four log the same one.
    const struct
    {
        const char* what;
        juce::File project;
        const char* logLine;
    } cases[] = {
        { "missing", folder.getChildFile ("gone.rpp"), "  RPP is empty or unreadable\n" },
        { "empty", ReaperFixture::write (folder.getChildFile ("empty.rpp"), {}), "  RPP is empty or unreadable\n" },
        { "a folder", folder, "  RPP is empty or unreadable\n" },
        { "a FIFO", ReaperFixture::fifo (folder.getChildFile ("pipe.rpp")), "  RPP is empty or unreadable\n" },
        { "above 64 MB", ReaperFixture::sparse (folder.getChildFile ("huge.rpp"), maxProjectBytes + 1),
          "  RPP skipped: 67108865 bytes, above the limit of 67108864\n" },
    };

    for (const auto& c : cases)
    {
        log = {};
        // One second leaves ample room for refusing a file, but not for waiting on a FIFO that
        // nobody writes to.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (parseRPP (c.project, log, {}).empty()) << c.what;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << c.what << ": nothing is read";
        // Compares the whole log, so an extra line, such as the count of lines and characters,
        // would fail the case.
        EXPECT_EQ (log.text(), "\nParsing: " + c.project.getFileName() + "\n" + c.logLine) << c.what;
    }
}

TEST_F (ProjectParsing, LogDescribesTheProject)
{
    const auto text = Rpp::project (Rpp::track ("Guitar", Rpp::item ("c.wav")) + Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("a.wav")));
    parse (text);
    const auto lines = juce::StringArray::fromLines (text).size();
    // Only the marked track gets a line of its own. Guitar shows up in the totals, hence 1 with
    // the plug-in but 2 with media.
    EXPECT_EQ (log.text(), "\nParsing: song.rpp\n  RPP: " + juce::String (lines) + " lines, " + juce::String (text.length()) + " chars\n"
                                                                                                                               "  >> Track 2 \"Vox\" has Corvane + 1 item(s)\n"
                                                                                                                               "  Scanned 2 track(s), 1 with Corvane, 2 with media\n"
                                                                                                                               "  Unique Corvane track \xe2\x80\x94 returning its media\n");
}

TEST_F (ProjectParsing, LogOfAHugeProjectStaysBounded)
{
    // Each marked track logs a line of at least 43 bytes, so 20000 of them would come to more than
    // 800 kB without a cap.
    const auto pluginTrack = Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("a.wav"));
    const auto media = parse (Rpp::project (juce::String::repeatedString (pluginTrack, 20000)));
    EXPECT_TRUE (media.empty()) << "20000 plug-in tracks and no host name";
    // The 100 bytes on top leave room for the closing note checked below.
    EXPECT_LE (log.text().getNumBytesAsUTF8(), LookupLog::maxDetailBytes + 100);
    EXPECT_TRUE (log.text().endsWith ("  ... (the rest of the detail is left out)\n")) << log.text().getLastCharacters (200);
}
