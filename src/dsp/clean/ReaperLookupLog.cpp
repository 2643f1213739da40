/*
 * Keeps a lookup's log in memory as UTF-8 bytes with a limit on detail, and passes the finished
 * text to the diagnostic log file when that is switched on.
 */
#include "dsp/clean/ReaperLookupLog.h"

#include "diagnostics/DiagnosticLog.h"

namespace ReaperIntegration
{
void LookupLog::add (const juce::String& detail)
{
    if (detailCut)
        return;

    // Tested before appending, so a detail goes in whole or not at all: with 149990 bytes held,
    // one of 20 bytes is dropped for the notice, and detailCut then turns away even shorter ones.
    if (utf8.size() + detail.getNumBytesAsUTF8() > maxDetailBytes)
    {
        utf8 += "  ... (the rest of the detail is left out)\n";
        detailCut = true;
        return;
    }
    utf8 += detail.toRawUTF8();
}

void LookupLog::addVerdict (const juce::String& verdict)
{
    utf8 += verdict.toRawUTF8();
}

juce::String LookupLog::text() const
{
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

juce::String budgetUsedUp (const Deadline& deadline)
{
    return "the lookup's time budget of " + juce::String (juce::roundToInt (deadline.budgetMs())) + " ms is used up";
}

bool diagnosticsEnabled()
{
    return DiagnosticLog::analysisLogEnabled();
}

juce::File logFile (const juce::File& desktopFolder)
{
    return desktopFolder.getChildFile ("corvane_reaper_api.log");
}

void emptyLogFileWhenFull (const juce::File& desktopFolder)
{
    DiagnosticLog::emptyWhenFull (logFile (desktopFolder));
}

void writeLog (const juce::String& text, const juce::File& desktopFolder)
{
    if (diagnosticsEnabled())
        DiagnosticLog::appendCapped (logFile (desktopFolder), text);
}
} // namespace ReaperIntegration
