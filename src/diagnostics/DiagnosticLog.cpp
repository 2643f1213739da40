#include "diagnostics/DiagnosticLog.h"

namespace DiagnosticLog
{
bool switchIsOn (const juce::String& environmentValue)
{
    return environmentValue == "1";
}

bool isDemoMode()
{
    return switchIsOn (juce::SystemStats::getEnvironmentVariable ("CORVANE_DEMO", "0"));
}

void appendText (const juce::File& logFile, const juce::String& text, const char* lineEnding)
{
    static juce::CriticalSection writerLock;
    const juce::ScopedLock lock (writerLock);
    juce::FileOutputStream stream (logFile, 16384);
    if (stream.openedOk())
        stream.writeText (text, false, false, lineEnding);
}
} // namespace DiagnosticLog
