/*
 * Runs one lookup from start to finish: it finds REAPER's configuration folder, gathers candidate
 * projects and parses them in order until one yields media. The first non-empty result ends the
 * search, so the order of the candidates decides which project wins. Every step writes to a single
 * log held in memory, whose text goes back together with the media. An outer function adds the
 * time budget and the log file on the Desktop.
 */
#include "dsp/clean/ReaperIntegration.h"

#include "platform/FileStatus.h"

#include <optional>

namespace ReaperIntegration
{
namespace
{
/** REAPER's configuration folder: the macOS place under the home folder first, then the one under the
    application-data folder (on Linux the user's configuration folder). */
std::optional<juce::File> configFolderOf (const Folders& folders)
{
    for (const auto& folder :
         { folders.home.getChildFile ("Library/Application Support/REAPER"), folders.applicationData.getChildFile ("REAPER") })
        if (FileStatus::of (folder).isFolder)
            return folder;
    return std::nullopt;
}
} // namespace

Folders Folders::ofCurrentUser()
{
    using juce::File;
    return { File::getSpecialLocation (File::userHomeDirectory), File::getSpecialLocation (File::userApplicationDataDirectory),
             File::getSpecialLocation (File::userMusicDirectory), File::getSpecialLocation (File::userDesktopDirectory) };
}

LookupResult lookUpTrackMedia (const juce::String& trackName, const Folders& folders, const Deadline& deadline)
{
    LookupLog log;
    log.add ("\n=== Corvane REAPER Track Media Lookup ===\n");
    log.add ("Time: " + juce::Time::getCurrentTime().toString (true, true, true, true) + "\n");
    log.add ("Track: \"" + (trackName.isEmpty() ? juce::String ("(unknown)") : trackName) + "\"\n\n");

    // Takes the log's text at the moment it is called, so a verdict has to be added before it; a
    // line added later would be missing from the result.
    const auto finish = [&log] (std::vector<TrackMediaInfo> media)
    { return LookupResult { std::move (media), log.text() }; };

    const auto configFolder = configFolderOf (folders);
    if (! configFolder)
    {
        log.addVerdict ("FAIL: REAPER config directory not found\n");
        log.addVerdict ("  (Looked in ~/Library/Application Support/REAPER)\n");
        log.addVerdict ("  (and in " + folders.applicationData.getChildFile ("REAPER").getFullPathName() + ")\n");
        return finish ({});
    }
    log.add ("Config: " + configFolder->getFullPathName() + "\n");

    // Without this file the lookup ends here, and the music folder is not scanned either.
    const auto ini = configFolder->getChildFile ("reaper.ini");
    if (! FileStatus::of (ini).isRegularFile)
    {
        log.add ("  reaper.ini not found at " + ini.getFullPathName() + "\n");
        log.addVerdict ("\nFAIL: No .rpp project files found in reaper.ini\n");
        return finish ({});
    }

    const auto candidates = findProjectCandidates (*configFolder, folders.music, log, deadline);
    if (candidates.empty())
    {
        log.addVerdict ("\nFAIL: No .rpp project files found in reaper.ini\n");
        return finish ({});
    }

    for (size_t tried = 0; tried < candidates.size(); ++tried)
    {
        // Looked at between projects only: parseRPP gets no deadline, so a project once begun is
        // read to its end. If the deadline passes after 3 of 12 candidates, tried is 3 and the log
        // reports 9 not tried.
        if (deadline.hasPassed())
        {
            log.add ("\n  Stopped, " + budgetUsedUp (deadline) + ": " + juce::String ((int) (candidates.size() - tried)) + " candidate(s) not tried\n");
            break;
        }

        if (auto media = parseRPP (candidates[tried], log, trackName); ! media.empty())
        {
            log.addVerdict ("\nSUCCESS: " + juce::String ((int) media.size()) + " media segment(s) ready for analysis\n");
            return finish (std::move (media));
        }
    }

    log.addVerdict ("\nFAIL: Corvane track with media items not found in any project\n");
    log.addVerdict ("  Make sure you have saved the REAPER project (Ctrl+S) before analyzing.\n");
    return finish ({});
}

std::vector<TrackMediaInfo> getTrackMediaFiles (const juce::String& trackName, const Folders& folders)
{
    // Emptying comes before the lookup's text is appended; the other way round it could wipe the
    // text just written.
    if (diagnosticsEnabled())
        emptyLogFileWhenFull (folders.desktop);

    auto result = lookUpTrackMedia (trackName, folders, Deadline (lookupBudgetMs));
    writeLog (result.log, folders.desktop);
    return std::move (result.media);
}
} // namespace ReaperIntegration
