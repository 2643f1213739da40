/*
 * Runs one breath analysis from captured audio to published map. runAnalysis checks state, rate
 * and length, compacts the capture and hands it to mapBreaths, where each stage feeds the next:
 * frame features, levels, speech gaps, gated scores, candidates, classification and finally
 * regions. A null map is the one signal for every early end, whether from a stop or a short
 * capture, and sends the analyzer back to idle. Noise floor, speech level and gap ambient are
 * written into the analyzer on the way and read again for the map dump.
 */
#include "dsp/clean/analyzers/BreathAnalyzer.h"

#include "dsp/clean/analyzers/CaptureCompaction.h"
#include "dsp/clean/analyzers/CaptureTimeline.h"
#include "dsp/clean/breath/BreathAnalysisLog.h"
#include "dsp/clean/breath/BreathCandidates.h"
#include "dsp/clean/breath/BreathClassification.h"
#include "dsp/clean/breath/BreathDiagnostics.h"
#include "dsp/clean/breath/BreathForest.h"
#include "dsp/clean/breath/BreathGaps.h"
#include "dsp/clean/breath/BreathMapBuilder.h"

#include <algorithm>
#include <cmath>

// The breath analysis: the analyzer's worker hands it the capture while the analyzer is Analysing.

namespace ZuvovIvez
{
namespace
{
// At 44100 Hz this is 8820 samples.
constexpr double shortestBreathCaptureSeconds = 0.2; // breaths are analysed in shorter captures than the others
constexpr double longestCaptureWavSeconds = 180.0;

int countConfirmedRegions (const BreathMap& map)
{
    // A region counts when the map's depth at its middle sample is above 0.001, so a region whose
    // depth there is practically zero is left out.
    return (int) std::count_if (map.regions.begin(), map.regions.end(), [&map] (const BreathRegion& region)
                                { return breathDepthAt (map, (region.start + region.end) / 2) > 0.001f; });
}

/** How one run goes, as its switches stood at its start. */
struct RunSwitches
{
    float sensitivity = 0.5f;
    bool diagnostics = false;
    bool mlEnabled = false;
    bool selfTestOk = false;
    // Held by reference, so the caller's object must outlive the run.
    const StopRequest& stopRequested;
    unsigned hardwareThreads = 1;
};

/** The breath map of the analyzer's compacted capture (the first `length` samples), with the levels it measured
    on the way stored in the analyzer; nothing when a stop is requested. */
std::unique_ptr<BreathMap> mapBreaths (BreathAnalyzer& analyzer, int64_t length, const RunSwitches& run, BreathAnalysisLog& log,
                                       AnalysisCheckpoint& checkpoint)
{
    const auto sensitivity = run.sensitivity;
    const auto diagnostics = run.diagnostics;
    const auto rate = analyzer.sampleRate;
    // This pointer is good as long as the capture buffer is not resized, so compaction has to be
    // finished before mapBreaths is called.
    const auto* capture = analyzer.capture.data();

    // Frames and their features.
    const CaptureTimeline timeline (analyzer.chunks);
    BreathFrames frames;
    frames.resizeFor (length);
    const auto numFrames = frames.size();
    // Spreads the measuring over progress 0.05 to 0.60: half of the frames give 0.325. The
    // checkpoint returns true for a stop, so the result is inverted to tell the meter whether to
    // go on.
    const auto frameProgress = [&] (int64_t framesDone)
    { return ! checkpoint.reach (0.05f + 0.55f * (float) framesDone / (float) numFrames); };

    if (! BreathFrameMeter (rate).measure (capture, length, timeline.timelineJumps(), frames, frameProgress))
        return nullptr;

    const auto settings = BreathAnalysisSettings::make (sensitivity, rate);
    log.frameSummary (frames);
    log.audioCheck (capture, length);

    if (diagnostics)
    {
        // Long captures are cut to their first 180 s for the debug WAV; shorter ones are written
        // whole.
        const auto samples = std::min ((int64_t) (longestCaptureWavSeconds * rate), length);

        // An empty File means that nothing was written, and then the log line is left out.
        if (const auto wav = BreathDiagnostics::writeCaptureWav (capture, samples, rate); wav != juce::File())
            log.captureWavWritten (wav, samples);
    }

    analyzer.progress.store (0.6f);
    // Uses the clamped sensitivity from the settings, not the raw one of the run.
    const auto levels = BreathLevels::measure (frames.energy, settings.sensitivity);
    // Stored as soon as they are known, so these levels stay in the analyzer even when a later
    // stop discards the map.
    analyzer.noiseFloor = levels.noiseFloor;
    analyzer.speechLevel = levels.speechLevel;
    log.levels (levels);
    analyzer.progress.store (0.62f);
    frames.computeStability();

    if (checkpoint.reach (0.65f))
        return nullptr;

    // Speech gaps and the breath-like frames in them.
    const auto gap = findSpeechGaps (frames.energy, levels, settings);
    const auto ambient = analyzer.gapAmbient = gapAmbientLevel (frames.energy, gap, levels.noiseFloor);
    BreathGateCounts counts;
    // The call fills counts by reference, so it has to come before the gating line of the log.
    const auto gated = gateBreathScores (frames, gap, levels, settings, ambient, counts);
    log.gating (counts, settings, ambient, levels.speechLevel);

    // The dump text is built only after the diagnostics test has passed, so a normal run does not
    // pay for it.
    if (diagnostics
        && BreathDiagnostics::writeFrameDump (BreathDiagnostics::frameDumpText ({ frames, gap, gated, levels, ambient, settings.breathContrastMin, rate })))
        log.frameDumpWritten();

    analyzer.progress.store (0.72f);

    // Candidates: the runs of breath-like gap frames, with their release.
    const auto runs = scanBreathRuns (frames.energy, gap, settings.breathContrastMin * ambient);
    analyzer.progress.store (0.78f);
    auto candidates = breathCandidates (runs, frames, settings, ambient);
    // Lengthens the candidates in place before classification, so the classifier is given them
    // with their release.
    extendReleaseTails (candidates, frames.energy, gap, levels);

    const BreathProbeInputs probeInputs { frames, gap, levels, ambient, rate };
    const BreathClassificationInputs classification { probeInputs, analyzer, run.mlEnabled, run.selfTestOk, diagnostics,
                                                      run.hardwareThreads, run.stopRequested };

    // Classification changes the candidate list in place. The checkpoint is reached only when
    // classification returned true; a failure of either gives up the map.
    if (! classifyBreathCandidates (candidates, classification, log) || checkpoint.reach (0.85f))
        return nullptr;

    auto result = std::make_unique<BreathMap>();
    result->sampleRate = rate;
    result->regions = makeBreathMap (candidates, { frames.energy, gap, levels, ambient, settings, timeline });
    return result;
}
} // namespace

void BreathAnalyzer::runAnalysis (float analysisSensitivity, const StopRequest& stopRequested, unsigned hardwareThreads)
{
    // In any other state the call returns before it has changed anything.
    if (state.load() != AnalyzerState::Analysing)
        return;

    // The switches are read once, so changing mlEnabled during the run has no effect on it. The
    // values must stand in the order of the struct's members.
    const RunSwitches run { analysisSensitivity, breathDiagnosticsEnabled(), mlEnabled.load(), breathforest::selfTest(), stopRequested, hardwareThreads };
    const bool diagnostics = run.diagnostics;
    BreathAnalysisLog log;
    // Logged before compaction, so length and chunk count are those of the capture as it arrived.
    log.header (run.mlEnabled, run.selfTestOk, captureLen, sampleRate, analysisSensitivity, chunks.size());
    progress.store (0.0f);
    discardMap();

    AnalysisCheckpoint checkpoint (progress, stopRequested);
    const bool hasRate = std::isfinite (sampleRate) && sampleRate > 0.0;
    // The rate test comes first, so an infinite or NaN product is never converted to an integer.
    const bool longEnough = hasRate && captureLen >= (int64_t) (shortestBreathCaptureSeconds * sampleRate);

    // A capture without a usable rate also ends idle, but without the too-short line.
    if (hasRate && ! longEnough)
    {
        log.tooShort();

        // The idle exit below does not write the log, so it has to be written here; the log of a
        // stopped run is dropped.
        if (diagnostics)
            BreathDiagnostics::appendAnalysisLog (log.text());
    }

    std::unique_ptr<BreathMap> result;

    if (longEnough && ! checkpoint.stopRequested())
    {
        compactCapture (*this);
        // Read after compaction, and limited to the buffer's size so that mapBreaths cannot run
        // past its end.
        const auto length = std::min (captureLen, (int64_t) capture.size());

        // The length is tested again because compaction can leave less than the capture had at
        // first.
        if (! checkpoint.reach (0.05f) && length >= shortestCompactedCapture)
            result = mapBreaths (*this, length, run, log, checkpoint);
    }

    if (result == nullptr)
    {
        endAnalysisIdle();
        return;
    }

    // Has to be counted before publishResult, since the move leaves result null.
    const auto confirmed = countConfirmedRegions (*result);
    log.done (result->regions.size());

    if (diagnostics)
        BreathDiagnostics::appendAnalysisLog (log.text());

    // The map dump is made while the analysis still owns the capture, and written once the map is Ready.
    const auto mapDump = breathDiagnosticsEnabled() ? BreathDiagnostics::breathMapDumpText ({ *result, chunks, captureLen, noiseFloor, speechLevel, gapAmbient, confirmed })
                                                    : juce::String();
    publishResult (std::move (result));
    verifiedRegionCount.store (confirmed);

    // An empty text means that the dump was not asked for.
    if (mapDump.isNotEmpty())
        BreathDiagnostics::writeBreathMapDump (mapDump);
}

} // namespace ZuvovIvez
