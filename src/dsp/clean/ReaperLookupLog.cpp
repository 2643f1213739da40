#include "dsp/clean/ReaperLookupLog.h"

#include "diagnostics/DiagnosticLog.h"
#include "platform/EnvironmentValues.h"
#include "platform/FileStatus.h"

namespace ReaperIntegration
{
void LookupLog::add (const juce::String& detail)
{
    if (detailCut)
        return;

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
    return ! DiagnosticLog::isDemoMode() && EnvironmentValues::isExactlyOne ("CORVANE_ANALYSIS_LOG");
}

juce::File logFile (const juce::File& desktopFolder)
{
    return desktopFolder.getChildFile ("corvane_reaper_api.log");
}

void emptyLogFileWhenFull (const juce::File& desktopFolder)
{
    const auto file = logFile (desktopFolder);
    const auto status = FileStatus::of (file);
    if (! status.isRegularFile || status.sizeInBytes < logFileLimitBytes)
        return;

    juce::FileOutputStream stream (file);
    if (stream.openedOk() && stream.setPosition (0))
        stream.truncate();
}

void writeLog (const juce::String& text, const juce::File& desktopFolder)
{
    if (! diagnosticsEnabled())
        return;

    const auto file = logFile (desktopFolder);
    if (const auto status = FileStatus::of (file); status.exists && ! status.isRegularFile)
        return;

    DiagnosticLog::appendText (file, text, "\r\n");
}
} // namespace ReaperIntegration
