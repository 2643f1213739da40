/*
 * Builds throwaway REAPER folders and projects, runs the track media lookup on them and checks
 * both the media returned and the exact wording of its log. The lookup tests call lookUpTrackMedia
 * with a time budget of their own, while the log tests go through getTrackMediaFiles, where
 * environment switches decide whether the text reaches a file on the Desktop. Special files such
 * as FIFOs, folders in place of files and oversized projects show that a lookup neither hangs nor
 * fails on them. Lookups that might block run on another thread with a ten-second limit.
 */
#include <gtest/gtest.h>

#include "dsp/clean/ReaperFixture.h"
#include "support/ScopedEnvironment.h"

#include <fcntl.h>
#include <future>
#include <unistd.h>

using namespace ReaperIntegration;

namespace
{
// GoogleTest constructs a new instance for each test, so each one starts with its own empty folder
// tree.
class TrackLookup : public ::testing::Test
{
protected:
    // Makes a new Deadline per call, so lookups do not share a budget, and only reads the fixture,
    // which lets several threads call it at once.
    LookupResult lookUp (const juce::String& trackName, double budgetMs = lookupBudgetMs)
    {
        return lookUpTrackMedia (trackName, fixture.folders(), Deadline (budgetMs));
    }

    /** A project with one plug-in track holding one item of its own media, modified that many seconds ago. */
    juce::File projectWithPluginTrack (const juce::String& path, int ageSeconds) const
    {
        // The media lies beside the project and is named without a folder, so a lookup finds it
        // only by resolving the name against the project's location. Projects in different folders
        // therefore yield different paths, which tells the tests which one was used.
        const auto file = fixture.root.getChildFile (path);
        ReaperFixture::media (file.getSiblingFile ("voice.wav"));
        return ReaperFixture::write (file, Rpp::project (Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("voice.wav", "1", "2"))), ageSeconds);
    }

    ReaperFixture fixture;
};

// Compared with endsWith, so it also proves that nothing is logged after the verdict.
const juce::String noProjectVerdict = "\nFAIL: No .rpp project files found in reaper.ini\n";
} // namespace

TEST_F (TrackLookup, NoReaperConfiguration)
{
    // This project would match "Vox" if it were scanned, so empty media below shows that the
    // lookup gave up before scanning.
    projectWithPluginTrack ("Music/song.rpp", 0);

    const auto missingFolder = lookUp ("Vox");
    EXPECT_TRUE (missingFolder.media.empty());
    EXPECT_TRUE (missingFolder.log.contains ("FAIL: REAPER config directory not found\n  (Looked in ~/Library/Application Support/REAPER)\n"))
        << missingFolder.log;

    fixture.reaperFolder().createDirectory();
    const auto missingIni = lookUp ("Vox");
    EXPECT_TRUE (missingIni.media.empty()) << "projects in Music are not looked at without reaper.ini";
    EXPECT_TRUE (missingIni.log.endsWith ("  reaper.ini not found at " + fixture.ini().getFullPathName() + "\n" + noProjectVerdict))
        << missingIni.log;

    // The path now exists but cannot be read as a file, which must end in the same verdict as a
    // missing one.
    fixture.ini().createDirectory();
    EXPECT_TRUE (lookUp ("Vox").log.endsWith (noProjectVerdict)) << "a folder named reaper.ini";
}

TEST_F (TrackLookup, IniThatIsAFifoIsNotRead)
{
    fixture.reaperFolder().createDirectory();
    ReaperFixture::fifo (fixture.ini());

    // Opening a FIFO for reading blocks until a writer appears, so the lookup runs on its own
    // thread where the test can time it.
    auto lookup = std::async (std::launch::async, [this]
                              { return lookUp ({}); });
    // The future's destructor waits for the thread, so a stuck reader must be released before
    // failing or the whole test run would hang.
    if (lookup.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ::close (::open (fixture.ini().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)); // lets the blocked reader go
        FAIL() << "the lookup blocked on a FIFO";
    }
    EXPECT_TRUE (lookup.get().log.endsWith (noProjectVerdict));
}

TEST_F (TrackLookup, HeaderAndConfigurationFolder)
{
    // Both configuration folders hold a reaper.ini at first, so the log line shows which one takes
    // precedence; deleting this one below brings out the fallback.
    const auto underHome = fixture.home.getChildFile ("Library/Application Support/REAPER");
    fixture.writeIni ("[REAPER]\n");
    ReaperFixture::write (underHome.getChildFile ("reaper.ini"), "[REAPER]\n");

    const auto log = lookUp ({}).log;
    EXPECT_TRUE (log.startsWith ("\n=== Corvane REAPER Track Media Lookup ===\nTime: ")) << log;
    EXPECT_TRUE (log.contains ("\nTrack: \"(unknown)\"\n\nConfig: " + underHome.getFullPathName() + "\n")) << "the macOS place comes first\n"
                                                                                                           << log;

    underHome.deleteRecursively();
    EXPECT_TRUE (lookUp ("Lead Vox").log.contains ("\nTrack: \"Lead Vox\"\n\nConfig: " + fixture.reaperFolder().getFullPathName() + "\n"));
}

TEST_F (TrackLookup, FirstCandidateWithMediaWins)
{
    // The newest project has two plug-in tracks and no host name to choose between them; the next one has one.
    const auto twoTracks = fixture.root.getChildFile ("Music/two.rpp");
    ReaperFixture::media (twoTracks.getSiblingFile ("a.wav"));
    // Ages of 10, 20 and 30 seconds fix the order in which the three projects are tried,
    // independent of how fast the test writes them.
    ReaperFixture::write (twoTracks, Rpp::project (Rpp::track ("A", Rpp::pluginChain() + Rpp::item ("a.wav")) + Rpp::track ("B", Rpp::pluginChain() + Rpp::item ("a.wav"))), 10);
    const auto single = projectWithPluginTrack ("Music/Projects/Song/one.rpp", 20);
    projectWithPluginTrack ("Music/old.rpp", 30);
    // Names a project that does not exist, so the result has to come from the Music scan.
    fixture.writeIni ("[REAPER]\nlastproject=" + fixture.root.getChildFile ("gone.rpp").getFullPathName() + "\n");

    const auto result = lookUp ({});
    // Fatal, because the lines below index the first element.
    ASSERT_EQ (result.media.size(), 1u) << result.log;
    EXPECT_EQ (result.media[0].filePath, single.getSiblingFile ("voice.wav").getFullPathName());
    EXPECT_EQ (result.media[0].position, 1.0);
    EXPECT_EQ (result.media[0].length, 2.0);
    EXPECT_TRUE (result.log.contains ("\nParsing: two.rpp\n")) << result.log;
    EXPECT_FALSE (result.log.contains ("\nParsing: old.rpp\n")) << result.log;
    // The expected line and character counts are taken from the file itself, so changes to the
    // fixture's project text do not break the comparison.
    const auto text = single.loadFileAsString();
    EXPECT_TRUE (result.log.endsWith ("\nParsing: one.rpp\n  RPP: " + juce::String (juce::StringArray::fromLines (text).size()) + " lines, "
                                      + juce::String (text.length())
                                      + " chars\n  >> Track 1 \"Vox\" has Corvane + 1 item(s)\n  Scanned 1 track(s), 1 with Corvane, 1 with media\n"
                                        "  Unique Corvane track \xe2\x80\x94 returning its media\n\nSUCCESS: 1 media segment(s) ready for analysis\n"))
        << result.log;
}

TEST_F (TrackLookup, ConcurrentLookupsAgree)
{
    // Lies outside Music, so it can be reached only through reaper.ini. The twenty scanned
    // projects also have a "Vox" track, so a mix-up between threads would show as another path.
    const auto listed = projectWithPluginTrack ("Projects/song.rpp", 10);
    for (int i = 0; i < 20; ++i)
        projectWithPluginTrack ("Music/Other " + juce::String (i) + "/other.rpp", 20 + i);
    // There is no section header here, and the key is still expected to be found.
    fixture.writeIni ("lastproject=" + listed.getFullPathName() + "\n");

    std::vector<std::future<LookupResult>> lookups;
    for (int i = 0; i < 4; ++i)
        lookups.push_back (std::async (std::launch::async, [this]
                                       { return lookUp ("Vox"); }));
    for (auto& lookup : lookups)
    {
        const auto result = lookup.get();
        ASSERT_EQ (result.media.size(), 1u) << result.log;
        EXPECT_EQ (result.media[0].filePath, listed.getSiblingFile ("voice.wav").getFullPathName());
        EXPECT_TRUE (result.log.contains ("(1 from reaper.ini, 20 scanned)")) << result.log;
    }
}

TEST_F (TrackLookup, NothingFound)
{
    // A valid project without tracks still counts as a candidate, so the verdict is that no track
    // was found rather than that no project exists.
    ReaperFixture::write (fixture.root.getChildFile ("Music/empty.rpp"), Rpp::project ({}));
    fixture.writeIni ("[REAPER]\n");
    const auto result = lookUp ({});
    EXPECT_TRUE (result.media.empty());
    EXPECT_TRUE (result.log.endsWith ("\nFAIL: Corvane track with media items not found in any project\n"
                                      "  Make sure you have saved the REAPER project (Ctrl+S) before analyzing.\n"))
        << result.log;

    // With its only project gone the lookup has zero candidates, which switches it to the other
    // verdict.
    fixture.root.getChildFile ("Music/empty.rpp").deleteFile();
    EXPECT_TRUE (lookUp ({}).log.endsWith ("  Found 0 project candidate(s) (0 from reaper.ini, 0 scanned)\n" + noProjectVerdict));
}

TEST_F (TrackLookup, SpentBudgetStopsTryingProjects)
{
    const auto listed = projectWithPluginTrack ("Projects/song.rpp", 0);
    fixture.writeIni ("lastproject=" + listed.getFullPathName() + "\n");

    // With a budget of 0 ms the listed project is still found and counted, but it is not parsed,
    // although it would have matched.
    const auto result = lookUp ({}, 0.0);
    EXPECT_TRUE (result.media.empty());
    EXPECT_TRUE (result.log.contains ("\n  Stopped, the lookup's time budget of 0 ms is used up: 1 candidate(s) not tried\n")) << result.log;
    EXPECT_TRUE (result.log.endsWith ("  Make sure you have saved the REAPER project (Ctrl+S) before analyzing.\n"));
}

TEST_F (TrackLookup, MalformedProjectsEndInBoundedTime)
{
    const auto folder = fixture.root.getChildFile ("Music");
    ReaperFixture::fifo (folder.getChildFile ("pipe.wav"));
    folder.getChildFile ("dir.wav").createDirectory();
    // The first body points its items at a FIFO and a folder. The second nests 2000 blocks that
    // are never closed, with a length too large for a double. The third starts with 10000 closing
    // marks that match nothing, followed by a non-numeric position and a negative length.
    const juce::String bodies[] = {
        Rpp::track ("Vox", Rpp::pluginChain() + Rpp::item ("pipe.wav") + Rpp::item ("dir.wav")),
        "<REAPER_PROJECT\n" + juce::String::repeatedString ("<TRACK\n<VST Corvane\n<ITEM\nFILE pipe.wav\nLENGTH 1e999\n", 2000),
        juce::String::repeatedString (">\n", 10000) + Rpp::track ("Vox", "POSITION abc\n<ITEM\nLENGTH -1\nFILE dir.wav\n"),
    };
    for (int i = 0; i < 3; ++i)
        ReaperFixture::write (folder.getChildFile ("bad" + juce::String (i) + ".rpp"), bodies[i]);
    ReaperFixture::fifo (folder.getChildFile ("pipe.rpp"));
    // One byte over the limit. Only the last byte is written, so the file need not fill 64 MiB of
    // disk.
    ReaperFixture::sparse (folder.getChildFile ("huge.rpp"), maxProjectBytes + 1);
    fixture.writeIni ("[REAPER]\n");

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto lookup = std::async (std::launch::async, [this]
                              { return lookUp ("Vox"); });
    if (lookup.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        // Either FIFO could be the one holding the reader, so both are opened for writing. Without
        // a reader the non-blocking open simply fails.
        for (const auto* fifo : { "pipe.wav", "pipe.rpp" })
            ::close (::open (folder.getChildFile (fifo).getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the lookup blocked";
    }
    const auto result = lookup.get();
    // The clock is read after get(), so the whole lookup is measured. The extra second allows for
    // work already under way when the budget runs out.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, lookupBudgetMs + 1000.0);
    EXPECT_TRUE (result.media.empty()) << result.log;
    // Three malformed projects and the oversized one make four. The oversized file is a candidate
    // and is turned away only when its turn to be parsed comes.
    EXPECT_TRUE (result.log.contains ("(0 from reaper.ini, 4 scanned)")) << "the FIFO is no project\n"
                                                                         << result.log;
    EXPECT_TRUE (result.log.contains ("  RPP skipped: 67108865 bytes")) << result.log;
}

TEST (ReaperLookupLog, DiagnosticsSwitches)
{
    const struct
    {
        // The log switch counts only as exactly "1", so " 1" and "yes" leave it off. The demo
        // switch overrides it, also only as "1": "true" does not.
        const char *demo, *analysisLog;
        bool enabled;
    } cases[] = {
        { "", "1", true },
        { "0", "1", true },
        { "1", "1", false },
        { "true", "1", true },
        { "", "", false },
        { "", "0", false },
        { "", " 1", false },
        { "", "yes", false },
        { "1", "", false },
    };
    for (const auto& c : cases)
    {
        const ScopedEnvironment demo ("CORVANE_DEMO", c.demo), analysisLog ("CORVANE_ANALYSIS_LOG", c.analysisLog);
        EXPECT_EQ (diagnosticsEnabled(), c.enabled) << "CORVANE_DEMO=\"" << c.demo << "\" CORVANE_ANALYSIS_LOG=\"" << c.analysisLog << "\"";
    }
}

TEST (ReaperLookupLog, WrittenToTheDesktopOnlyWhenSwitchedOn)
{
    ReaperFixture fixture;
    const auto log = logFile (fixture.desktop);
    // The switches live only inside the lambda, so each lookup runs under its own pair of values.
    const auto lookUp = [&fixture] (const char* demo, const char* analysisLog)
    {
        const ScopedEnvironment demoSwitch ("CORVANE_DEMO", demo), logSwitch ("CORVANE_ANALYSIS_LOG", analysisLog);
        return getTrackMediaFiles ("Vox", fixture.folders());
    };

    lookUp ("", "");
    // The demo switch wins over the log switch, so there is still no file after both calls.
    lookUp ("1", "1");
    EXPECT_FALSE (log.exists());

    lookUp ("", "1");
    // Raw bytes are loaded to check the line endings: the file has CRLF where the log returned by
    // a lookup has plain newlines.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (log.loadFileAsData (bytes));
    EXPECT_TRUE (bytes.toString().startsWith ("\r\n=== Corvane REAPER Track Media Lookup ===\r\nTime: ")) << bytes.toString();
    EXPECT_TRUE (bytes.toString().endsWith ("\r\nFAIL: REAPER config directory not found\r\n  (Looked in ~/Library/Application Support/REAPER)\r\n"
                                            "  (and in "
                                            + fixture.reaperFolder().getFullPathName() + ")\r\n"));

    lookUp ("", "1");
    const auto twice = log.loadFileAsString();
    EXPECT_TRUE (twice.startsWith (bytes.toString())) << "appended";
    // The search starts at the end of the first text to pass over its header. The second text
    // opens with CR and LF, so its header lies 2 past the old size: for 300 bytes, at 302. Byte
    // size and character index agree only while the text is ASCII.
    EXPECT_EQ (twice.indexOf (bytes.getSize() - 1, "=== Corvane REAPER Track Media Lookup ==="), (int) bytes.getSize() + 2);
}

TEST (ReaperLookupLog, FullLogIsEmptiedFirst)
{
    ReaperFixture fixture;
    const ScopedEnvironment analysisLog ("CORVANE_ANALYSIS_LOG", "1"), demo ("CORVANE_DEMO", "");
    const auto log = logFile (fixture.desktop);

    // The limit itself already counts as full: one byte less is appended to, while the limit and
    // anything above it are emptied.
    for (const auto oldSize : { logFileLimitBytes - 1, logFileLimitBytes, logFileLimitBytes + 5000 })
    {
        // Each x is one byte in UTF-8, so the repeat count is the file size.
        ReaperFixture::write (log, juce::String::repeatedString ("x", (int) oldSize));
        getTrackMediaFiles ({}, fixture.folders());
        const auto text = log.loadFileAsString();
        if (oldSize < logFileLimitBytes)
            EXPECT_TRUE (text.startsWith (juce::String::repeatedString ("x", (int) oldSize) + "\r\n=== Corvane")) << oldSize;
        else
            EXPECT_TRUE (text.startsWith ("\r\n=== Corvane")) << oldSize << ": only the new lookup's text";
    }
}

TEST (ReaperLookupLog, PathThatIsNoRegularFileIsSkipped)
{
    ReaperFixture fixture;
    const ScopedEnvironment analysisLog ("CORVANE_ANALYSIS_LOG", "1"), demo ("CORVANE_DEMO", "");
    logFile (fixture.desktop).createDirectory();
    getTrackMediaFiles ({}, fixture.folders());
    // The folder must survive, neither replaced by a log file nor deleted.
    EXPECT_TRUE (logFile (fixture.desktop).isDirectory());

    // mkfifo fails on a path that exists, so the folder has to go first.
    logFile (fixture.desktop).deleteRecursively();
    ReaperFixture::fifo (logFile (fixture.desktop));
    auto lookup = std::async (std::launch::async, [&fixture]
                              { return getTrackMediaFiles ({}, fixture.folders()); });
    // Here the blocked side would be a writer, which waits for a reader, so the release opens the
    // FIFO for reading.
    if (lookup.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ::close (::open (logFile (fixture.desktop).getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK));
        FAIL() << "the log writer blocked on a FIFO";
    }
}
