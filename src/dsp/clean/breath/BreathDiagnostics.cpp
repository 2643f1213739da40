/*
 * Builds the breath analysis's diagnostic texts and writes them, and the captured audio, to files.
 * Building and writing are separate: frameDumpText and breathMapDumpText only read their inputs
 * and return a string, which writeFrameDump and writeBreathMapDump take as it is. The frame dump
 * reads the gap marks, gated scores and per-frame values with one index up to frames.size(), so
 * each vector must cover that many frames.
 */
#include "dsp/clean/breath/BreathDiagnostics.h"

#include "diagnostics/DiagnosticLog.h"
#include "diagnostics/MonoWavFile.h"
#include "dsp/clean/breath/BreathCandidateWindow.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
constexpr int dumpedFrames = 30;
constexpr int dumpedTransitions = 30;
// The end is exclusive, so a transition at frame 100 shows frames 85 to 104, twenty in all.
constexpr int contextBefore = 15, contextAfter = 5;

juce::String bandsText (const BreathBandLevels& bands)
{
    juce::StringArray values;

    for (auto v : bands)
        values.add (juce::String (v, 8));

    return "[" + values.joinIntoString (",") + "]";
}

juce::String frameSecondsText (int64_t frame, double sampleRate)
{
    // Gives the time of the frame's first sample: frame 375 starts at sample 96000, which is 2.000
    // s at 48 kHz.
    return juce::String ((double) (frame * breathFrameSamples) / sampleRate, 3);
}
} // namespace

using AnalysisDesktopFiles::timeStamp;

namespace BreathDiagnostics
{
void appendAnalysisLog (const juce::String& text)
{
    DiagnosticLog::appendCapped (AnalysisDesktopFiles::file ("corvane_analysis_log.txt"), text);
}

juce::File writeCaptureWav (const float* samples, int64_t numSamples, double sampleRate)
{
    const auto file = AnalysisDesktopFiles::file ("corvane_capture_debug.wav");
    return writeMonoWav24 (file, samples, numSamples, sampleRate) ? file : juce::File();
}

juce::String frameDumpText (const FrameDumpInputs& in)
{
    const auto& frames = in.frames;
    const auto numFrames = frames.size();
    // The small addend keeps the ratios below from dividing by zero when the gaps are silent.
    const auto ambient = in.gapAmbient + 1.0e-10f;
    const auto contrast = [&] (int64_t f)
    { return juce::String (frames.energy[(size_t) f] / ambient, 2) + "x"; };
    const auto gapMark = [&] (int64_t f)
    { return in.gap[(size_t) f] ? "Y" : "N"; };

    juce::String text;
    text << "=== Frame Dump " << timeStamp() << " ===\n"
         << "numFrames=" << numFrames << " gapAmbient=" << juce::String (in.gapAmbient, 8) << " noiseFloor=" << juce::String (in.levels.noiseFloor, 8)
         << " speechLevel=" << juce::String (in.levels.speechLevel, 8) << " breathContrastMin=" << juce::String (in.breathContrastMin, 2) << "\n";

    // Holds frame numbers rather than scores, so that sorting by score still leads back to the
    // other values of each frame.
    std::vector<int64_t> best;

    for (int64_t f = 0; f < numFrames; ++f)
        if (in.gated[(size_t) f] > 0.01f)
            best.push_back (f);

    const auto shown = std::min<size_t> (best.size(), dumpedFrames);
    // Only the front `shown` entries are put in order; the rest stay unsorted and are not printed.
    // Frames with equal gated scores may come out in either order.
    std::partial_sort (best.begin(), best.begin() + (std::ptrdiff_t) shown, best.end(), [&] (int64_t a, int64_t b)
                       { return in.gated[(size_t) a] > in.gated[(size_t) b]; });

    text << "Top scoring gap frames (max " << dumpedFrames << "):\n";

    for (size_t i = 0; i < shown; ++i)
    {
        const auto f = (size_t) best[i];
        text << "  frame=" << (juce::int64) f << " t=" << frameSecondsText ((int64_t) f, in.sampleRate)
             << " score=" << juce::String (frames.score[f], 4) << " gated=" << juce::String (in.gated[f], 4)
             << " energy=" << juce::String (frames.energy[f], 8) << " contrast=" << contrast ((int64_t) f) << " gap=" << gapMark ((int64_t) f)
             << " stab=" << juce::String (frames.stability[f], 3) << " zcr=" << juce::String (frames.zcr[f], 4)
             << " flux=" << juce::String (frames.flux[f], 4) << " bands=" << bandsText (frames.bands[f]) << "\n";
    }

    std::array<int64_t, 10> bins {};

    // Each bin is two ambient levels wide: a frame at 5 times the ambient falls in bin 2, printed
    // as 4-6x. The last bin, labelled 18-20x, also takes louder frames, so one at 50 times lands
    // there.
    for (int64_t f = 0; f < numFrames; ++f)
        if (in.gap[(size_t) f])
            ++bins[(size_t) std::clamp ((int) (0.5f * frames.energy[(size_t) f] / ambient), 0, 9)];

    text << "\nGap frame energy distribution:\n";

    for (int k = 0; k < 10; ++k)
        text << "  " << 2 * k << "-" << 2 * k + 2 << "x ambient: " << bins[(size_t) k] << " frames\n";

    text << "\nGap-to-speech transitions (20 frames context):\n";
    int transitions = 0;

    // Starts at 1 because each step looks one frame back, so a capture that begins with speech
    // shows no transition at frame 0.
    for (int64_t f = 1; f < numFrames && transitions < dumpedTransitions; ++f)
    {
        if (! in.gap[(size_t) f - 1] || in.gap[(size_t) f])
            continue;

        ++transitions;
        text << "  Speech starts at frame " << f << " (t=" << frameSecondsText (f, in.sampleRate) << "s):\n";

        // Clipped at both ends of the capture: a transition at frame 4 begins its context at frame
        // 0. Transitions closer together than the context print some frames twice.
        for (auto c = std::max<int64_t> (0, f - contextBefore); c < std::min (f + contextAfter, numFrames); ++c)
            text << "    f=" << c << " e=" << juce::String (frames.energy[(size_t) c], 8) << " c=" << contrast (c)
                 << " sc=" << juce::String (frames.score[(size_t) c], 4) << " g=" << juce::String (in.gated[(size_t) c], 4)
                 << " gap=" << gapMark (c) << " bands=" << bandsText (frames.bands[(size_t) c]) << "\n";
    }

    return text;
}

bool writeFrameDump (const juce::String& text)
{
    return AnalysisDesktopFiles::replaceText ("corvane_frame_dump.txt", text);
}

juce::String breathMapDumpText (const MapDumpInputs& in)
{
    const auto rate = in.map.sampleRate;
    const auto& regions = in.map.regions;
    const auto secondsText = [rate] (int64_t samples)
    { return juce::String ((double) samples / rate, 3); };

    juce::String text;
    text << "=== Breath Map Dump ===\n"
         << "time=" << timeStamp() << "\n"
         << "sr=" << rate << "\n"
         << "captureLen=" << in.captureLen << " (" << secondsText (in.captureLen) << "s)\n"
         << "noiseFloor=" << juce::String (in.noiseFloor, 8) << " speechLevel=" << juce::String (in.speechLevel, 8)
         << " gapAmbient=" << juce::String (in.gapAmbient, 8) << "\n"
         << "regions=" << (int) regions.size() << "\n"
         << "selfTest=" << in.verifiedRegionCount << "/" << (int) regions.size() << "\n"
         << AnalysisDesktopFiles::chunkSummary (in.chunks);

    text << "\n";

    for (size_t i = 0; i < regions.size(); ++i)
    {
        const auto& r = regions[i];
        // A region from 1000 to 3000 is probed at sample 2000; the depth is asked from the whole
        // map there, not read from the region's own fields.
        const auto middle = (r.start + r.end) / 2;
        text << "region[" << (int) i << "] start=" << r.start << " end=" << r.end << " startSec=" << secondsText (r.start)
             << " endSec=" << secondsText (r.end) << " core=[" << r.coreStart << ".." << r.coreEnd << "]"
             << " coreSec=[" << secondsText (r.coreStart) << ".." << secondsText (r.coreEnd) << "]"
             << " len=" << r.end - r.start << " coreLen=" << r.coreEnd - r.coreStart << " conf=" << juce::String (r.confidence, 4)
             << " avg=" << juce::String (r.avg, 4) << " depthAtMid=" << juce::String (breathDepthAt (in.map, middle), 4) << "\n";
    }

    return text;
}

// Unlike with the frame dump, the caller is not told whether the write succeeded.
void writeBreathMapDump (const juce::String& text)
{
    AnalysisDesktopFiles::replaceText ("corvane_breathmap.txt", text);
}
} // namespace BreathDiagnostics

} // namespace ZuvovIvez
