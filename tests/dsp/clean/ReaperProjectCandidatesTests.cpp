/*
 * Checks which project files findProjectCandidates returns, in which order, and what it logs. Each
 * test lays out a small folder tree under the fixture's root, writes a reaper.ini, then calls
 * find(), which runs the lookup and turns the result into relative paths. Paths named in the ini
 * come first; the folder scan adds its finds behind them, newest first. find() does not empty the
 * shared log, so loops that check its text reset it before each lookup.
 */
#include <gtest/gtest.h>

#include "dsp/clean/ReaperFixture.h"

using namespace ReaperIntegration;

namespace
{
class ProjectCandidates : public ::testing::Test
{
protected:
    ProjectCandidates() { fixture.reaperFolder().createDirectory(); }

    // A larger ageSeconds puts the project further back in the scan results, which run from newest
    // to oldest.
    juce::File project (const juce::String& path, int ageSeconds = 0) const
    {
        return ReaperFixture::write (fixture.root.getChildFile (path), Rpp::project ({}), ageSeconds);
    }

    /** The candidates as paths relative to the fixture's root. */
    juce::StringArray find (const Deadline& deadline = Deadline (lookupBudgetMs))
    {
        juce::StringArray paths;
        for (const auto& file : findProjectCandidates (fixture.reaperFolder(), fixture.music, log, deadline))
            paths.add (file.getRelativePathFrom (fixture.root));
        return paths;
    }

    juce::String path (const juce::String& relative) const { return fixture.root.getChildFile (relative).getFullPathName(); }

    ReaperFixture fixture;
    LookupLog log;
};

juce::StringArray strings (std::initializer_list<const char*> items)
{
    juce::StringArray array;
    for (const auto* item : items)
        array.add (item);
    return array;
}
} // namespace

TEST_F (ProjectCandidates, EntriesOfReaperIni)
{
    for (int i = 1; i <= 12; ++i)
        project ("work/r" + juce::String (i) + ".rpp");
    project ("work/last.rpp");
    project ("work/odd.rpp");
    // Leaves a folder whose name ends in .rpp. The file has to go first, because a folder cannot
    // be created where a file exists.
    project ("work/folder.rpp").deleteFile();
    fixture.root.getChildFile ("work/folder.rpp").createDirectory();

    juce::StringArray recentLines;
    for (int i = 1; i <= 11; ++i)
        recentLines.add ("recent" + juce::String (i).paddedLeft ('0', 2) + "=" + path ("work/r" + juce::String (i) + ".rpp"));

    // The first case pins three rules: blanks around a line are trimmed, a second lastproject (r3)
    // does not count, and recent02 stays ahead of recent01 because it comes first in the file. In
    // the key case only recent07 passes, so a recent key is case-sensitive and needs nothing but
    // digits after the word. With lastproject counted, the limit of ten leaves room for r1 to r9.
    const struct
    {
        const char* what;
        juce::String ini;
        juce::StringArray expected;
        const char* logLine;
    } cases[] = {
        { "lastproject first, then recent entries in file order",
          "[REAPER]\nrecent02=" + path ("work/r2.rpp") + "\n  lastproject=" + path ("work/last.rpp") + "  \nrecent01=" + path ("work/r1.rpp")
              + "\nlastproject=" + path ("work/r3.rpp") + "\n",
          strings ({ "work/last.rpp", "work/r2.rpp", "work/r1.rpp" }), "  reaper.ini: 3 project path(s)\n" },
        { "missing lastproject", "lastproject=" + path ("work/gone.rpp") + "\nrecent01=" + path ("work/r1.rpp") + "\n",
          strings ({ "work/r1.rpp" }), " (NOT FOUND on disk)\n" },
        { "keys: recent alone, a letter after it, a blank in it, digits only",
          "recent=" + path ("work/r1.rpp") + "\nrecentA=" + path ("work/r2.rpp") + "\nrecent 3=" + path ("work/r3.rpp") + "\nrecent1a="
              + path ("work/r4.rpp") + "\nRecent05=" + path ("work/r5.rpp") + "\nrecent07=" + path ("work/odd.rpp") + "\n",
          strings ({ "work/odd.rpp" }), "  reaper.ini: 1 project path(s)\n" },
        { "the 11th recent entry is ignored", recentLines.joinIntoString ("\n"),
          strings ({ "work/r1.rpp", "work/r2.rpp", "work/r3.rpp", "work/r4.rpp", "work/r5.rpp", "work/r6.rpp", "work/r7.rpp",
                     "work/r8.rpp", "work/r9.rpp", "work/r10.rpp" }),
          "  reaper.ini: 10 project path(s)\n" },
        { "ten paths in all, the last project counted",
          "lastproject=" + path ("work/last.rpp") + "\n" + recentLines.joinIntoString ("\n"),
          strings ({ "work/last.rpp", "work/r1.rpp", "work/r2.rpp", "work/r3.rpp", "work/r4.rpp", "work/r5.rpp", "work/r6.rpp",
                     "work/r7.rpp", "work/r8.rpp", "work/r9.rpp" }),
          "  reaper.ini: 10 project path(s)\n" },
        { "empty, repeated, missing, folder and relative values skipped",
          "lastproject=" + path ("work/last.rpp") + "\nrecent01=\nrecent02=" + path ("work/last.rpp") + "\nrecent03=" + path ("work/gone.rpp")
              + "\nrecent04=" + path ("work/folder.rpp") + "\nrecent05=work/r1.rpp\nrecent06=" + path ("work/r6.rpp") + "\n",
          strings ({ "work/last.rpp", "work/r6.rpp" }), "  reaper.ini: 2 project path(s)\n" },
    };

    for (const auto& c : cases)
    {
        log = {};
        fixture.writeIni (c.ini);
        // The comparison takes no more entries than were found, so a lookup that returns too few
        // fails the check instead of reading past the array's end.
        const auto found = find();
        // The folder scan adds the other projects of "work" after these.
        EXPECT_EQ (juce::StringArray (found.begin(), std::min (found.size(), c.expected.size())), c.expected) << c.what << "\n"
                                                                                                              << log.text();
        EXPECT_TRUE (log.text().contains (c.logLine)) << c.what << "\n"
                                                      << log.text();
        // These come from the folder scan, which must leave out what the ini already supplied. In
        // the first case r3 may turn up here, as its lastproject line was ignored.
        for (int i = c.expected.size(); i < found.size(); ++i)
            EXPECT_FALSE (c.expected.contains (found[i])) << c.what << ": " << found[i] << " is tried once";
    }
}

TEST_F (ProjectCandidates, FolderScan)
{
    const auto listed = project ("Projects/Song/song.rpp");
    // The ages fix the expected order of the scanned files: other at 10, upper at 20, take2 at 30,
    // then 40, 50 and 60 under Music.
    project ("Projects/Song/take2.rpp", 30);
    project ("Projects/upper.RPP", 20);
    project ("Projects/Other/other.rpp", 10);
    // Out of reach, because a scan folder is searched itself and in its direct sub-folders, but no
    // deeper.
    project ("Projects/Other/deep/too-deep.rpp");
    project ("Projects/Song/song.rpp-bak");
    project ("Projects/Song/song.RPP-BAK");
    project ("Projects/notes.txt");
    // On POSIX, opening a FIFO for reading waits for a writer, so a lookup that tried to read this
    // one could hang.
    ReaperFixture::fifo (fixture.root.getChildFile ("Projects/pipe.rpp"));
    project ("Music/loose.rpp", 40);
    project ("Music/Projects/album.rpp", 50);
    project ("Music/Projects/Album/track.rpp", 60);
    fixture.writeIni ("lastproject=" + listed.getFullPathName() + "\n");

    // Scanned: Song, then Projects with its sub-folders Song (again) and Other, then Music with its sub-folder
    // Projects, then Music/Projects (again) with Album.
    EXPECT_EQ (find(), strings ({ "Projects/Song/song.rpp", "Projects/Other/other.rpp", "Projects/upper.RPP", "Projects/Song/take2.rpp",
                                  "Projects/Song/take2.rpp", "Music/loose.rpp", "Music/Projects/album.rpp", "Music/Projects/album.rpp",
                                  "Music/Projects/Album/track.rpp" }))
        << "newest first; a file reached from two scan folders is recorded twice\n"
        << log.text();
    // The eight are other, upper, loose and track once each, take2 and album twice each. song.rpp
    // counts as the ini's entry only.
    EXPECT_TRUE (log.text().endsWith ("  Found 9 project candidate(s) (1 from reaper.ini, 8 scanned)\n")) << log.text();
}

TEST_F (ProjectCandidates, IniWithoutUsableEntriesStillScansMusic)
{
    project ("Music/a.rpp", 10);
    project ("Music/Projects/b.rpp", 20);
    project ("Music/Projects/Sub/c.rpp", 30);
    project ("Music/Projects/Sub/Deeper/d.rpp", 40);

    // The second text is one byte over the size limit and is skipped whole. The lookup then goes
    // on to Music, just as with an ini that names no usable project.
    for (const auto& ini : { juce::String ("[REAPER]\nlastproject=\nrecentX=/nowhere.rpp\n"), juce::String::repeatedString ("x", (int) maxConfigBytes + 1) })
    {
        log = {};
        fixture.writeIni (ini);
        EXPECT_EQ (find(), strings ({ "Music/a.rpp", "Music/Projects/b.rpp", "Music/Projects/b.rpp", "Music/Projects/Sub/c.rpp" })) << log.text();
    }
    EXPECT_TRUE (log.text().contains ("  reaper.ini skipped: 1048577 bytes, above the limit of 1048576\n")) << log.text();
}

TEST_F (ProjectCandidates, ScanStopsAfter201Files)
{
    // 300 projects: 150 in Music, 51 in Music/Projects (reached from Music too) and 99 below that.
    const auto spread = [this] (const juce::String& folder, int count)
    {
        for (int i = 0; i < count; ++i)
            ReaperFixture::write (fixture.root.getChildFile (folder + "/p" + juce::String (i) + ".rpp"), "<REAPER_PROJECT\n>\n");
    };
    spread ("Music", 150);
    spread ("Music/Projects", 51);
    spread ("Music/Projects/More", 99);
    fixture.writeIni ("[REAPER]\n");

    // Without the stop there would be 351 entries: 150 + 51 through Music, then 51 + 99 through
    // Music/Projects.
    EXPECT_EQ (find().size(), 201);
    EXPECT_TRUE (log.text().endsWith ("(0 from reaper.ini, 201 scanned)\n")) << log.text();
}

TEST_F (ProjectCandidates, SpentBudgetStopsTheScan)
{
    const auto listed = project ("Projects/song.rpp");
    project ("Projects/other.rpp");
    project ("Music/loose.rpp");
    fixture.writeIni ("lastproject=" + listed.getFullPathName() + "\n");

    // A budget of 0 ms is spent at once. The ini's project is still returned, while other.rpp or
    // loose.rpp in the result would show that the scan had run.
    EXPECT_EQ (find (Deadline (0.0)), strings ({ "Projects/song.rpp" }));
    EXPECT_TRUE (log.text().contains ("  Folder scan stopped, the lookup's time budget of 0 ms is used up\n")) << log.text();
}
