#include "diagnostics/DiagnosticLog.h"

#include "platform/EnvironmentValues.h"

namespace DiagnosticLog
{
bool isDemoMode()
{
    return EnvironmentValues::isExactlyOne ("CORVANE_DEMO");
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
