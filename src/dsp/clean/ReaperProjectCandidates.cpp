/*
 * Builds the ordered list of projects a lookup will try. Paths named in "reaper.ini" come first
 * and also decide which folders are scanned, so the configuration has to be read before the scan
 * starts. The scan goes one folder level deep, leaves out what the configuration already listed,
 * and shares the lookup's deadline. Its finds are sorted by modification time and follow the
 * configured paths.
 */
#include "dsp/clean/ReaperIntegration.h"

#include "platform/FileStatus.h"
#include "util/BoundedTextFile.h"

namespace ReaperIntegration
{
namespace
{
bool isRecentKey (const juce::String& key)
{
    // The length test asks for at least one digit after the six letters, because containsOnly
    // accepts an empty string: "recent01" passes, "recent" and "recentfx" do not.
    return key.length() >= 7 && key.startsWith ("recent") && key.substring (6).containsOnly ("0123456789");
}

/** A path from "reaper.ini" is tried only when it is absolute and names a regular file. */
bool namesProjectFile (const juce::String& path)
{
    // The first character is tested before a juce::File is made, since that class expects an
    // absolute path.
    return (path.startsWithChar ('/') || path.startsWithChar ('~')) && FileStatus::of (juce::File (path)).isRegularFile;
}

juce::StringArray readConfigLines (const juce::File& ini, LookupLog& log)
{
    const auto config = BoundedTextFile::read (ini, maxConfigBytes);
    if (config.outcome == BoundedTextFile::Outcome::tooLarge)
        log.add ("  reaper.ini skipped: " + juce::String (config.sizeInBytes) + " bytes, above the limit of "
                 + juce::String (maxConfigBytes) + "\n");
    else if (config.outcome == BoundedTextFile::Outcome::unreadable)
        log.add ("  reaper.ini could not be read\n");

    auto lines = juce::StringArray::fromLines (config.text);
    // Indented lines would otherwise fail the prefix tests on the keys.
    lines.trim();
    return lines;
}

/** The last project, then the recent ones in file order: at most maxConfigProjects paths, as written. */
juce::StringArray configProjectPaths (const juce::StringArray& lines, LookupLog& log)
{
    juce::StringArray paths;

    for (const auto& line : lines)
    {
        if (! line.startsWith ("lastproject="))
            continue;

        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        if (namesProjectFile (value))
        {
            log.add ("  lastproject = " + value + "\n");
            paths.add (value);
        }
        else
        {
            log.add ("  lastproject = " + value + " (NOT FOUND on disk)\n");
        }
        // The first "lastproject=" line settles it, even when its file was not found; later ones
        // are not looked at.
        break;
    }

    for (const auto& line : lines)
    {
        // The last project counts towards the limit, so with it present at most nine recent paths
        // follow.
        if (paths.size() >= maxConfigProjects)
            break;
        if (! line.startsWith ("recent") || ! line.containsChar ('=')
            || ! isRecentKey (line.upToFirstOccurrenceOf ("=", false, false)))
            continue;

        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        // The checks on the text come first and spare a look at the disk for empty or repeated
        // values, such as a recent entry equal to the last project.
        if (value.isNotEmpty() && ! paths.contains (value) && namesProjectFile (value))
            paths.add (value);
    }

    return paths;
}

/** The folders to scan, each once: every listed project's folder and its parent, the music folder and its
    "Projects" sub-folder, as far as they exist. */
juce::Array<juce::File> scanFolders (const juce::StringArray& configProjects, const juce::File& musicFolder)
{
    juce::Array<juce::File> folders;
    const auto addFolder = [&folders] (const juce::File& folder)
    {
        if (FileStatus::of (folder).isFolder)
            folders.addIfNotAlreadyThere (folder);
    };

    for (const auto& path : configProjects)
    {
        const auto projectFolder = juce::File (path).getParentDirectory();
        addFolder (projectFolder);
        addFolder (projectFolder.getParentDirectory());
    }
    addFolder (musicFolder);
    addFolder (musicFolder.getChildFile ("Projects"));
    return folders;
}

/** Records the project files directly in a folder and in its direct sub-folders, until the deadline. */
class ProjectScan
{
public:
    ProjectScan (const juce::StringArray& configProjectsToSkip, const Deadline& scanDeadline)
        : configProjects (configProjectsToSkip), deadline (scanDeadline)
    {
    }

    struct Recorded
    {
        juce::File file;
        juce::int64 modificationTimeMs = 0;
    };

    /** False when the deadline passed before the folder was done. */
    bool scanWithSubFolders (const juce::File& folder)
    {
        // The folder's own files come before those of its sub-folders. Neither iterator recurses,
        // so for a folder "A" the scan sees "A/x.rpp" and "A/B/x.rpp" but not "A/B/C/x.rpp".
        if (! recordProjectsIn (folder))
            return false;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
            if (! recordProjectsIn (entry.getFile()))
                return false;
        return true;
    }

    std::vector<Recorded> recorded;

private:
    bool recordProjectsIn (const juce::File& folder)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            if (deadline.hasPassed())
                return false;

            const auto file = entry.getFile();
            // Projects from the configuration already head the candidate list; recording them here
            // would have them parsed twice.
            if (! file.getFileName().endsWithIgnoreCase (".rpp") || configProjects.contains (file.getFullPathName()))
                continue;

            if (const auto status = FileStatus::of (file); status.isRegularFile)
                recorded.push_back ({ file, status.modificationTimeMs });
        }
        // Asked once more after the loop, because a folder without files never reaches the check
        // inside it.
        return ! deadline.hasPassed();
    }

    // Both members are references, so the path list and the deadline must outlive the scan; do not
    // pass temporaries.
    const juce::StringArray& configProjects;
    const Deadline& deadline;
};
} // namespace

std::vector<juce::File> findProjectCandidates (const juce::File& configFolder,
                                               const juce::File& musicFolder,
                                               LookupLog& log,
                                               const Deadline& deadline)
{
    const auto configProjects = configProjectPaths (readConfigLines (configFolder.getChildFile ("reaper.ini"), log), log);
    log.add ("  reaper.ini: " + juce::String (configProjects.size()) + " project path(s)\n");

    ProjectScan scan (configProjects, deadline);
    for (const auto& folder : scanFolders (configProjects, musicFolder))
    {
        // What was recorded before the deadline is kept and still goes into the list.
        if (! scan.scanWithSubFolders (folder))
        {
            log.add ("  Folder scan stopped, " + budgetUsedUp (deadline) + "\n");
            break;
        }
        // Checked after a whole folder with its sub-folders, so the total can exceed the limit:
        // 150 recorded plus 100 from the next folder gives 250, and only then does the scan stop.
        if ((int) scan.recorded.size() >= maxScannedProjects)
            break;
    }

    // Only the scanned projects are sorted; the configured ones keep their order. Being stable,
    // the sort leaves projects with equal times in the order they were found.
    std::stable_sort (scan.recorded.begin(), scan.recorded.end(),
                      [] (const auto& a, const auto& b)
                      { return a.modificationTimeMs > b.modificationTimeMs; });

    std::vector<juce::File> candidates;
    for (const auto& path : configProjects)
        candidates.emplace_back (path);
    for (const auto& project : scan.recorded)
        candidates.push_back (project.file);

    log.add ("  Found " + juce::String ((int) candidates.size()) + " project candidate(s) (" + juce::String (configProjects.size())
             + " from reaper.ini, " + juce::String ((int) scan.recorded.size()) + " scanned)\n");
    return candidates;
}
} // namespace ReaperIntegration
