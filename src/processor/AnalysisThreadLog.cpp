/*
 * Appends the gathered text to the capped log, then empties it so that no text is appended twice.
 */
#include "processor/AnalysisThreadLog.h"

#include "diagnostics/DiagnosticLog.h"
#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"

void AnalysisThreadLog::write()
{
    if (! on || text.isEmpty())
        return;

    DiagnosticLog::appendCapped (ZuvovIvez::AnalysisDesktopFiles::file (fileName), text);
    text.clear();
}
