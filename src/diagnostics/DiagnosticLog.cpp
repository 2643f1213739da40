/*
 * Reads the diagnostic switches from the environment and appends text to log files. A capped
 * append first refuses a path that is no regular file, then empties a full log, then appends, so
 * the size is checked before the new text is added and a log may end above its limit by that text.
 */
#include "diagnostics/DiagnosticLog.h"

#include "platform/EnvironmentValues.h"
#include "platform/FileStatus.h"

namespace DiagnosticLog
{
bool isDemoMode()
{
    return EnvironmentValues::isExactlyOne ("CORVANE_DEMO");
}

bool analysisLogEnabled()
{
    return ! isDemoMode() && EnvironmentValues::isExactlyOne ("CORVANE_ANALYSIS_LOG");
}

void appendText (const juce::File& logFile, const juce::String& text, const char* lineEnding)
{
    static juce::CriticalSection writerLock;
    const juce::ScopedLock lock (writerLock);
    juce::FileOutputStream stream (logFile, 16384);
    if (stream.openedOk())
        stream.writeText (text, false, false, lineEnding);
}

void emptyWhenFull (const juce::File& logFile)
{
    const auto status = FileStatus::of (logFile);
    if (! status.isRegularFile || status.sizeInBytes < cappedLogLimitBytes)
        return;

    // The stream opens an existing file at its end and truncate() cuts at the current position, so
    // without the move to 0 nothing would be removed.
    juce::FileOutputStream stream (logFile);
    if (stream.openedOk() && stream.setPosition (0))
        stream.truncate();
}

void appendCapped (const juce::File& logFile, const juce::String& text)
{
    // A path that does not exist yet passes, so that the first append can create the file.
    if (const auto status = FileStatus::of (logFile); status.exists && ! status.isRegularFile)
        return;

    emptyWhenFull (logFile);
    appendText (logFile, text, "\r\n");
}
} // namespace DiagnosticLog
