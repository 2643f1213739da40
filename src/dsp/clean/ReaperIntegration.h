#pragma once

#include "bridge/TrackMediaInfo.h"
#include "dsp/clean/ReaperLookupLog.h"
#include "util/Deadline.h"

#include <vector>

/** Finds the media items of the plug-in's track in REAPER's saved projects: reads "reaper.ini" for the recent
    projects, scans the usual project folders, reads each project and returns the items of the track that
    carries this plug-in (or of the track named like the host's track). Read only; nothing is written but the
    switched Desktop log. Every function is reentrant, so a lookup may run on any thread but the audio thread. */
namespace ReaperIntegration
{
/** The largest "reaper.ini" and the largest project that are read; larger ones are skipped unread. */
constexpr juce::int64 maxConfigBytes = juce::int64 (1) << 20;
constexpr juce::int64 maxProjectBytes = juce::int64 (64) << 20;
/** The largest media file an item may name: a few hours of multichannel audio at a high rate. */
constexpr juce::int64 maxMediaFileBytes = juce::int64 (16) << 30;
/** The folder scan stops once this many project files are recorded. */
constexpr int maxScannedProjects = 201;
/** At most this many project paths are taken from "reaper.ini". */
constexpr int maxConfigProjects = 10;
/** A whole lookup gives up after this long. */
constexpr double lookupBudgetMs = 2000.0;

/** The folders a lookup looks in. */
struct Folders
{
    juce::File home;            ///< its "Library/Application Support/REAPER" is tried first
    juce::File applicationData; ///< then its "REAPER" (on Linux the configuration folder)
    juce::File music;           ///< scanned with its "Projects" sub-folder
    juce::File desktop;         ///< holds the switched log

    static Folders ofCurrentUser();
};

/** The media of the plug-in's track, sorted by position, or nothing. When diagnostics are on, a log that has
    grown to its limit is emptied first and the lookup's log is appended to it. */
std::vector<TrackMediaInfo> getTrackMediaFiles (const juce::String& trackName,
                                                const Folders& folders = Folders::ofCurrentUser());

struct LookupResult
{
    std::vector<TrackMediaInfo> media;
    juce::String log;
};

/** The lookup itself, without touching the Desktop log; it stops trying projects once the deadline passes. */
LookupResult lookUpTrackMedia (const juce::String& trackName, const Folders& folders, const Deadline& deadline);

/** The project files to try, in order: the last project and the recent ones from "reaper.ini", then the
    projects found in those projects' folders and their parents and in the music folder, newest first. */
std::vector<juce::File> findProjectCandidates (const juce::File& configFolder,
                                               const juce::File& musicFolder,
                                               LookupLog& log,
                                               const Deadline& deadline);

/** The media of the matching track of one project file, or nothing. */
std::vector<TrackMediaInfo> parseRPP (const juce::File& project, LookupLog& log, const juce::String& trackName);

/** The same for a project's text; relative media paths are taken from the project's folder. */
std::vector<TrackMediaInfo> parseProjectText (const juce::String& text,
                                              const juce::File& projectFolder,
                                              LookupLog& log,
                                              const juce::String& trackName);
} // namespace ReaperIntegration
