#include "diagnostics/LoadLog.h"

#include "platform/SystemInfo.h"

namespace LoadLog
{
bool switchIsOn (const juce::String& environmentValue)
{
    return environmentValue == "1";
}

juce::String formatLine (juce::int64 wallClockMs, juce::int64 threadId, const juce::String& message)
{
    const auto time = juce::Time (wallClockMs).toString (true, true, true, true);
    return time + " [tid=" + juce::String (threadId) + "] " + message + "\n";
}

juce::File file()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Corvane_load.log");
}

void appendLine (const juce::File& logFile, const juce::String& line)
{
    static juce::CriticalSection writerLock; // one lock for every writer of the log, so lines never interleave
    const juce::ScopedLock lock (writerLock);
    juce::FileOutputStream stream (logFile, 16384);
    if (stream.openedOk())
        stream.writeText (line, false, false, "\n");
}
} // namespace LoadLog

bool isDemoMode()
{
    return LoadLog::switchIsOn (juce::SystemStats::getEnvironmentVariable ("CORVANE_DEMO", "0"));
}

void cvAppendLoadLog (const juce::String& message)
{
    static const bool enabled = LoadLog::switchIsOn (juce::SystemStats::getEnvironmentVariable ("CORVANE_LOAD_LOG", "0"));
    if (! enabled || isDemoMode())
        return;
    LoadLog::appendLine (LoadLog::file(),
                         LoadLog::formatLine (SystemInfo::wallClockMilliseconds(), SystemInfo::currentThreadIdentifier(), message));
}
