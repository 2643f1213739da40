/*
 * Writes the opt-in load log: each message is checked against the switches, given a time and
 * thread prefix, and passed to the shared appender, which holds the lock while writing.
 */
#include "diagnostics/LoadLog.h"

#include "diagnostics/DiagnosticLog.h"
#include "platform/EnvironmentValues.h"
#include "platform/SystemInfo.h"

namespace LoadLog
{
juce::String formatLine (juce::int64 wallClockMs, juce::int64 threadId, const juce::String& message)
{
    const auto time = juce::Time (wallClockMs).toString (true, true, true, true);
    return time + " [tid=" + juce::String (threadId) + "] " + message + "\n";
}

juce::File file()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Corvane_load.log");
}

bool writesNow()
{
    // Initialised at the first call, so changing the variable later has no effect in this process;
    // the demo switch is still asked each time the log is enabled.
    static const bool enabled = EnvironmentValues::isExactlyOne ("CORVANE_LOAD_LOG");
    return enabled && ! DiagnosticLog::isDemoMode();
}
} // namespace LoadLog

void cvAppendLoadLog (const juce::String& message)
{
    // Checked first, so a disabled log costs no time stamp, formatting or file access.
    if (! LoadLog::writesNow())
        return;
    DiagnosticLog::appendText (LoadLog::file(),
                               LoadLog::formatLine (SystemInfo::wallClockMilliseconds(), SystemInfo::currentThreadIdentifier(), message));
}
