#pragma once

#include <juce_core/juce_core.h>

/** The opt-in load log: time-stamped lines appended to "Corvane_load.log" in the temporary folder when
    CORVANE_LOAD_LOG is "1" (read once per process) and CORVANE_DEMO is not "1" (read at every line).
    Failures to write are ignored. Not for the audio thread: it takes a lock and writes a file. */
void cvAppendLoadLog (const juce::String& message);

namespace LoadLog
{
/** Whether cvAppendLoadLog would write a line now: the log is on and CORVANE_DEMO is not "1". Writers that count
    their lines count only those. */
bool writesNow();

/** One log line: local time, thread identifier and message, ending in a line feed. */
juce::String formatLine (juce::int64 wallClockMs, juce::int64 threadId, const juce::String& message);

juce::File file();
} // namespace LoadLog
