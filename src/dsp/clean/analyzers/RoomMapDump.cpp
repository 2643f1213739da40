/*
 * Formats a finished room analysis as plain text and puts it in a file on the Desktop. textOf
 * copies what it needs out of the borrowed map and chunks, so the text can be written after the
 * map has been handed over, which is how runAnalysis uses the two.
 */
#include "dsp/clean/analyzers/RoomMapDump.h"

#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"

#include <cmath>

namespace ZuvovIvez
{
namespace RoomMapDump
{
namespace
{
juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}
} // namespace

juce::String textOf (const Inputs& in)
{
    const auto rate = in.map.sampleRate;
    juce::String text;
    // The tail is rounded to whole milliseconds, halves away from zero, so 120.5 shows as 121.
    text << "=== Room Map Dump ===\n"
         << "time=" << AnalysisDesktopFiles::timeStamp() << "\n"
         << "sr=" << rate << "\n"
         << "captureLen=" << in.captureLen << " (" << fixed ((double) in.captureLen / rate, 2) << "s)\n"
         << "noiseFloor=" << fixed (in.noiseFloor, 6) << " speechLevel=" << fixed (in.speechLevel, 6) << "\n"
         << "avgRT60=" << fixed (in.avgRT60, 3) << "s\n"
         << "suggestedAmount=" << fixed (in.suggestedAmount, 2) << " suggestedTailMs=" << (int) std::lround (in.suggestedTailMs) << "\n"
         << "regions=" << (int) in.map.regions.size() << "\n"
         << AnalysisDesktopFiles::chunkSummary (in.chunks) << "\n";

    for (size_t i = 0; i < in.map.regions.size(); ++i)
    {
        const auto& r = in.map.regions[i];
        juce::StringArray depths;

        for (const auto d : r.bandDepth)
            depths.add (fixed (d, 3));

        // start, end and len include the padding around the core: a lone core of 25600..51200
        // prints start=20480, end=58880 and len=38400.
        text << "region[" << (int) i << "] start=" << r.start << " end=" << r.end << " core=[" << r.coreStart << ".."
             << r.coreEnd << "]"
             << " len=" << r.end - r.start << " conf=" << fixed (r.confidence, 3) << " band=["
             << depths.joinIntoString (",") << "]\n";
    }

    return text;
}

bool write (const juce::String& text)
{
    return AnalysisDesktopFiles::replaceText ("corvane_roommap.txt", text);
}
} // namespace RoomMapDump

} // namespace ZuvovIvez
