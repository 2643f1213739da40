#pragma once

#include "diagnostics/DiagnosticLog.h"
#include "util/Deadline.h"

#include <juce_core/juce_core.h>

#include <string>

namespace ReaperIntegration
{
/** The text of one lookup's log, built in memory and written once. Projects come from outside and may name any
    number of tracks, so the detail is bounded: past maxDetailBytes one line says that the rest was left out.
    The closing verdict always goes in. */
class LookupLog
{
public:
    static constexpr size_t maxDetailBytes = 150000;

    void add (const juce::String& detail);
    void addVerdict (const juce::String& verdict);
    juce::String text() const;

private:
    std::string utf8;
    bool detailCut = false;
};

/** "the lookup's time budget of N ms is used up", for the lines that say why a lookup stopped early. */
juce::String budgetUsedUp (const Deadline& deadline);

/** True exactly when CORVANE_DEMO is not "1" and CORVANE_ANALYSIS_LOG is "1", read anew at every call. */
bool diagnosticsEnabled();

/** The switched log file, "corvane_reaper_api.log" in the given Desktop folder. */
juce::File logFile (const juce::File& desktopFolder);

/** A log of this many bytes or more is emptied before the next lookup. */
constexpr juce::int64 logFileLimitBytes = DiagnosticLog::cappedLogLimitBytes;

/** Empties the log file when it has reached its limit. Only a regular file is touched. */
void emptyLogFileWhenFull (const juce::File& desktopFolder);

/** Appends the text to the log file with CR LF line endings when diagnostics are on. A path that is not a
    regular file, or a file that cannot be written, is skipped silently. */
void writeLog (const juce::String& text, const juce::File& desktopFolder);
} // namespace ReaperIntegration
