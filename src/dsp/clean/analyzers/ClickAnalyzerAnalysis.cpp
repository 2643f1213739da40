#include "dsp/clean/analyzers/CaptureCompaction.h"
#include "dsp/clean/analyzers/CaptureTimeline.h"
#include "dsp/clean/analyzers/ClickAnalyzer.h"
#include "dsp/clean/analyzers/ClickCandidateMerge.h"
#include "dsp/clean/analyzers/ClickCaptureCompaction.h"
#include "dsp/clean/analyzers/ClickMapSummary.h"
#include "dsp/clean/analyzers/ClickSampleDetector.h"
#include "dsp/clean/analyzers/ClickSpectralDetector.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZuvovIvez
{
namespace
{
constexpr float detectionSensitivity = 0.5f;
constexpr float channelStrengthScale = 0.8f; // a click only one channel shows counts for less
constexpr int64_t shortestSpectralCapture = 512;

float spectralFluxThreshold (float s)
{
    return 6.0f * (1.0f - s) + 3.0f;
}

/** The candidates of the per-sample detector's two passes over the mono capture. The forward list also takes the
    channel passes' and the spectral detector's candidates that lie near none of either list. */
struct Candidates
{
    std::vector<ClickCandidate> forward, backward;
};

/** Runs the four detectors over the compacted capture; nothing when a stop is heard at one of the checkpoints. */
std::optional<Candidates> detectCandidates (ClickAnalyzer& analyzer, AnalysisCheckpoint& checkpoint)
{
    const auto settings = ClickSampleDetectorSettings::make (analyzer.sampleRate, detectionSensitivity);
    const auto segmentStarts = CaptureTimeline (analyzer.chunks).timelineJumps();
    const auto length = analyzer.captureLen;
    const auto detect = [&] (const std::vector<float>& samples, PassDirection direction, const ClickPassProgress* pass)
    { return detectSampleClicks (samples.data(), length, direction, segmentStarts, settings, pass); };

    Candidates found;
    const ClickPassProgress forwardPass { checkpoint, 0.05f, 0.25f }, backwardPass { checkpoint, 0.35f, 0.18f };
    found.forward = detect (analyzer.capture, PassDirection::forward, &forwardPass);

    if (checkpoint.reach (0.35f))
        return std::nullopt;

    found.backward = detect (analyzer.capture, PassDirection::backward, &backwardPass);

    if (checkpoint.reach (0.55f))
        return std::nullopt;

    const auto channelLength = static_cast<size_t> (length);

    if (analyzer.stereoCaptured && analyzer.captureLeft.size() >= channelLength && analyzer.captureRight.size() >= channelLength)
    {
        const auto left = detect (analyzer.captureLeft, PassDirection::forward, nullptr);
        const auto right = detect (analyzer.captureRight, PassDirection::forward, nullptr);
        analyzer.progress.store (0.6f);
        appendUnmatched (found.forward, found.backward, left, channelStrengthScale);
        appendUnmatched (found.forward, found.backward, right, channelStrengthScale);
    }

    if (checkpoint.reach (0.62f))
        return std::nullopt;

    // A spectral candidate only says that its frame holds a click. With a per-sample candidate in that frame it is
    // that click again, placed up to half a frame off and with a strength on a scale of its own, and is left out:
    // kept, it would stand as a second click or, in the thinning, replace the precise one. Spectral candidates lie at
    // least six frames apart.
    if (length >= shortestSpectralCapture)
        appendUnmatched (found.forward, found.backward,
                         detectSpectralClicks (analyzer.capture.data(), length, spectralFluxThreshold (detectionSensitivity)),
                         1.0f, spectralFrameReach);

    analyzer.progress.store (0.68f);
    return found;
}

/** The regions of the thinned candidates at their timeline positions, sorted; candidates that fall before the
    timeline's start (or a capture without chunks) yield none. */
std::vector<ClickRegion> regionsOf (const std::vector<ClickCandidate>& clicks, const Candidates& found,
                                    const std::vector<ChunkPos>& chunks)
{
    std::vector<ClickRegion> regions;

    if (chunks.empty())
        return regions;

    const CaptureTimeline timeline (chunks);
    const NearbyCandidates forward (found.forward), backward (found.backward);

    for (const auto& click : clicks)
    {
        const auto position = timeline.toTimeline (click.position);

        if (position >= 0)
            regions.push_back ({ position, click.width, clickConfidence (click, forward, backward), click.strength, 0 });
    }

    std::stable_sort (regions.begin(), regions.end(), [] (const ClickRegion& x, const ClickRegion& y)
                      { return x.position < y.position; });
    return regions;
}
} // namespace

void ClickAnalyzer::runAnalysis (float, const StopRequest& stopRequested)
{
    if (state.load() != AnalyzerState::Analysing)
        return;

    resetPending.exchange (false);
    discardMap();
    regionCount.store (0);

    const bool usableRate = sampleRate > 0.0 && std::isfinite (sampleRate);

    if (! usableRate || captureLen < static_cast<int64_t> (sampleRate * shortestCaptureSeconds))
    {
        endAnalysisIdle();
        return;
    }

    const StopRequest stopOrReset = [this, &stopRequested]
    { return (stopRequested && stopRequested()) || resetPending.load(); };
    AnalysisCheckpoint checkpoint (progress, stopOrReset);

    compactClickCapture (*this);
    progress.store (0.05f);

    auto found = detectCandidates (*this, checkpoint);

    if (! found)
    {
        endAnalysisIdle();
        return;
    }

    const auto clicks = thinCandidates (pairDirections (found->forward, found->backward));
    progress.store (0.8f);

    auto result = std::make_unique<ClickMap>();
    result->regions = regionsOf (clicks, *found, chunks);
    progress.store (0.9f);

    markClickBursts (result->regions, sampleRate);
    const auto summary = summariseClickMap (result->regions, static_cast<double> (captureLen) / sampleRate);
    clickRate.exchange (summary.clickRate);
    suggestedSensitivity.exchange (summary.suggestedSensitivity);
    publishResult (std::move (result));
}

} // namespace ZuvovIvez
