#pragma once

#include <juce_core/juce_core.h>

/** What every diagnostic log shares: the demo switch, the switch of the track analyses' Desktop logs and the
    appending of text to a log file. A diagnostic is switched on by its variable being exactly "1"
    (EnvironmentValues::isExactlyOne). */
namespace DiagnosticLog
{
/** True when CORVANE_DEMO is "1", read anew at every call; demo mode silences every diagnostic. */
bool isDemoMode();

/** True exactly when CORVANE_DEMO is not "1" and CORVANE_ANALYSIS_LOG is "1", read anew at every call: the switch
    of the logs and dumps that the track analyses and the REAPER lookup leave on the Desktop. */
bool analysisLogEnabled();

/** Appends text to a log file under the one lock that every writer of a log shares, so texts never interleave.
    Every line feed in the text is written as the given line ending. Failures to write are ignored. */
void appendText (const juce::File& logFile, const juce::String& text, const char* lineEnding = "\n");

/** A capped log of this many bytes or more is started anew. */
constexpr juce::int64 cappedLogLimitBytes = 200001;

/** Empties a capped log that has reached its limit. Only a regular file is touched. */
void emptyWhenFull (const juce::File& logFile);

/** Appends text to a capped log with CR LF line endings, emptying it first when it is full. A path that exists but
    is not a regular file, or a file that cannot be written, is skipped silently. */
void appendCapped (const juce::File& logFile, const juce::String& text);
} // namespace DiagnosticLog
