/*
 * Builds the text and writes the files that analysis diagnostics leave on the Desktop, and reads
 * the switch that enables them. The functions keep no state: replaceText resolves its target
 * through file at each call, and chunkSummary only returns text for a caller to place in a dump.
 */
#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"

#include "diagnostics/DiagnosticLog.h"

#include <numeric>

namespace ZuvovIvez
{

bool breathDiagnosticsEnabled()
{
    return DiagnosticLog::analysisLogEnabled();
}

namespace AnalysisDesktopFiles
{
juce::File file (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile (name);
}

juce::String timeStamp()
{
    return juce::Time::getCurrentTime().toString (true, true, true, true);
}

bool replaceText (const char* name, const juce::String& text)
{
    return file (name).replaceWithText (text, false, false, "\r\n");
}

juce::String chunkSummary (const std::vector<ChunkPos>& chunks)
{
    juce::String text;
    text << "capturePositions=" << (int) chunks.size() << "\n";

    // front() and back() need at least one chunk, so an empty list ends with its count line.
    if (chunks.empty())
        return text;

    const auto chunkText = [] (const ChunkPos& c)
    { return "captureOffset=" + juce::String (c.captureOffset) + " transportPos=" + juce::String (c.transportPos)
             + " numSamples=" + juce::String (c.numSamples) + "\n"; };
    // The int64_t start value keeps the running sum in 64 bits.
    const auto total = std::accumulate (chunks.begin(), chunks.end(), (int64_t) 0, [] (int64_t sum, const ChunkPos& c)
                                        { return sum + c.numSamples; });

    text << "  first chunk: " << chunkText (chunks.front()) << "  last chunk:  " << chunkText (chunks.back())
         << "  totalPosSamples=" << total << "\n";
    return text;
}
} // namespace AnalysisDesktopFiles

} // namespace ZuvovIvez
