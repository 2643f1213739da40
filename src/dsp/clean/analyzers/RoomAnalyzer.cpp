/*
 * Turns a compacted capture into room-tail regions on the timeline and publishes them with
 * matching de-room suggestions. The capture is cut into frames, then levels, speech and tail
 * flags, the reverb time and scores are derived in turn, and runs of positive score become
 * regions. A stop at a checkpoint comes back as an empty optional, and the analyzer's results are
 * written only after the whole chain has succeeded.
 */
#include "dsp/clean/analyzers/RoomAnalyzer.h"

#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"
#include "dsp/clean/analyzers/CaptureCompaction.h"
#include "dsp/clean/analyzers/DeroomSuggestions.h"
#include "dsp/clean/analyzers/RoomFlags.h"
#include "dsp/clean/analyzers/RoomMapDump.h"
#include "dsp/clean/analyzers/RoomRegions.h"
#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZuvovIvez
{
namespace
{
struct Found
{
    RoomLevels levels;
    RoomReverbTime reverbTime;
    std::vector<RoomRegion> regions;
};

/** The room tails of a compacted capture of `length` samples on the timeline, with the levels and the RT60; nothing
    when the capture is too short or a stop is requested. */
std::optional<Found> findRoomTails (const RoomAnalyzer& analyzer, int64_t length, float sensitivity, AnalysisCheckpoint& checkpoint)
{
    // At 1024 samples there are four 256-sample frames, so measureRoomLevels, which needs at least
    // one, is not given an empty set.
    if (length < shortestCompactedCapture)
        return std::nullopt;

    const auto rate = analyzer.sampleRate;
    const CaptureTimeline timeline (analyzer.chunks);
    auto frames = frameRoomCapture (analyzer.capture.data(), length, timeline.timelineJumps(), rate, checkpoint);

    if (! frames)
        return std::nullopt;

    Found found;
    found.levels = measureRoomLevels (*frames);

    if (checkpoint.reach (0.5f))
        return std::nullopt;

    // frameRoomCapture leaves dynamicRatio and coherence empty; they must be filled before the
    // frames go to scoreRoomTails.
    measureNeighbourhood (*frames);

    if (checkpoint.reach (0.55f))
        return std::nullopt;

    const auto speech = findSpeechFrames (*frames, found.levels.speechLevel, sensitivity, rate);
    const auto tail = findTailFrames (*frames, found.levels, sensitivity, rate);

    if (checkpoint.reach (0.6f))
        return std::nullopt;

    found.reverbTime = estimateReverbTime (*frames, speech, found.levels, rate);

    if (checkpoint.reach (0.65f))
        return std::nullopt;

    const auto scores = scoreRoomTails ({ *frames, speech, tail, found.levels, found.reverbTime }, sensitivity, rate);

    if (checkpoint.reach (0.75f) || checkpoint.reach (0.8f))
        return std::nullopt;

    const auto raw = findRawRoomRegions (scores);

    if (checkpoint.reach (0.85f))
        return std::nullopt;

    found.regions = placeRoomRegions (raw, timeline);
    return found;
}
} // namespace

void RoomAnalyzer::runAnalysis (float sensitivityToUse, const StopRequest& stopRequested)
{
    if (state.load() != AnalyzerState::Analysing)
        return;

    AnalysisCheckpoint checkpoint (progress, stopRequested);
    // Infinity also counts as 0.5 here, because the finite test comes before the clamp.
    const auto s = std::isfinite (sensitivityToUse) ? clamp01 (sensitivityToUse) : 0.5f;
    const auto length = compactForAnalysis (*this, shortestCaptureSeconds, checkpoint);
    auto found = length ? findRoomTails (*this, *length, s, checkpoint) : std::nullopt;

    if (! found)
    {
        endAnalysisIdle();
        return;
    }

    // Must run while found still holds the regions, which are moved into the result below.
    const auto suggestions = suggestDeroomSettings (found->reverbTime.averageSeconds, found->regions, captureLen);
    // These are stored before publishResult, so the suggestions are already in place when the map
    // becomes Ready.
    noiseFloor = found->levels.noiseFloor;
    speechLevel = found->levels.speechLevel;
    avgRT60.store (found->reverbTime.averageSeconds);
    suggestedAmount.store (suggestions.amount);
    suggestedTailMs.store (suggestions.tailMs);

    auto result = std::make_unique<RoomMap>();
    result->sampleRate = sampleRate;
    result->regions = std::move (found->regions);

    // The dump is taken while this thread still owns the capture and chunks, and written once the map is out.
    const auto dump = breathDiagnosticsEnabled()
                          ? std::optional (RoomMapDump::textOf ({ *result, chunks, captureLen, noiseFloor, speechLevel,
                                                                  found->reverbTime.averageSeconds, suggestions.amount, suggestions.tailMs }))
                          : std::nullopt;
    // Takes result away, so the dump text, whose inputs refer to *result, has to be finished by
    // now.
    publishResult (std::move (result));

    if (dump)
        RoomMapDump::write (*dump);
}

} // namespace ZuvovIvez
