#pragma once

#include <juce_core/juce_core.h>

/** What every diagnostic log shares: the demo switch and the appending of text to a log file. A diagnostic is
    switched on by its variable being exactly "1" (EnvironmentValues::isExactlyOne). */
namespace DiagnosticLog
{
/** True when CORVANE_DEMO is "1", read anew at every call; demo mode silences every diagnostic. */
bool isDemoMode();

/** Appends text to a log file under the one lock that every writer of a log shares, so texts never interleave.
    Every line feed in the text is written as the given line ending. Failures to write are ignored. */
void appendText (const juce::File& logFile, const juce::String& text, const char* lineEnding = "\n");
} // namespace DiagnosticLog
