#pragma once

#include <juce_core/juce_core.h>

/** What every diagnostic log shares: the environment switches and the appending of text to a log file. */
namespace DiagnosticLog
{
/** Only the exact text "1" switches a diagnostic on. */
bool switchIsOn (const juce::String& environmentValue);

/** True when CORVANE_DEMO is "1", read anew at every call; demo mode silences every diagnostic. */
bool isDemoMode();

/** Appends text to a log file under the one lock that every writer of a log shares, so texts never interleave.
    Every line feed in the text is written as the given line ending. Failures to write are ignored. */
void appendText (const juce::File& logFile, const juce::String& text, const char* lineEnding = "\n");
} // namespace DiagnosticLog
