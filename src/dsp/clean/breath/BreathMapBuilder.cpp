/*
 * Turns breath candidates, counted in capture frames, into regions in timeline samples with a
 * full-depth core and an optional fade. Each candidate is checked, mapped and given a tail on its
 * own; the list is then merged, trimmed at speech onsets and capped. Trimming goes back from the
 * timeline to capture frames, because the energies are indexed there. A negative position from the
 * timeline means that it has no counterpart, and the region is then dropped or left as it is.
 */
#include "dsp/clean/breath/BreathMapBuilder.h"

#include "dsp/clean/analyzers/RegionJoin.h"
#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ZuvovIvez
{
namespace
{
constexpr int64_t mergeDistanceSamples = 4096;
constexpr int64_t trailingGapLimit = 40;
constexpr float leastDepthShare = 0.22f;
constexpr float leastConfidence = 0.96f;
constexpr float confidenceSpan = 1.0f - leastConfidence; // computed in single precision, as the depth itself

/** Where a long candidate's breath has died down: the first of two frames in a row at or below 0.45 of its peak
    (at least 3 times the noise floor), searched from after the peak and the least core; the candidate's end when
    there is none. */
int64_t decayFrame (const RawRegion& candidate, const BreathMapInputs& in)
{
    const auto& energy = in.energy;
    const auto first = energy.begin() + candidate.startFrame;
    const auto peak = std::max_element (first, energy.begin() + candidate.endFrame);
    // The noise term stops a weak peak from asking for a level the background never reaches: with
    // peak 1.0 and floor 0.2, the threshold is 0.6 rather than 0.45.
    const auto threshold = std::max (0.45f * *peak, 3.0f * in.levels.noiseFloor);
    const auto peakFrame = candidate.startFrame + (peak - first);

    // Starting after the peak keeps a quiet attack from counting as decay. Two frames are required
    // so that a single dip does not end the core, and both must lie inside the candidate.
    for (auto f = std::max (candidate.startFrame + in.settings.leastCoreFrames, peakFrame + 1); f + 1 < candidate.endFrame; ++f)
        if (energy[(size_t) f] <= threshold && energy[(size_t) f + 1] <= threshold)
            return f;

    return candidate.endFrame;
}

int64_t trailingGapFrames (int64_t from, const std::vector<bool>& gap)
{
    int64_t count = 0;

    for (auto f = from; f < (int64_t) gap.size() && gap[(size_t) f] && count < trailingGapLimit; ++f)
        ++count;

    return count;
}

/** The region of one candidate, or nothing. */
std::optional<BreathRegion> regionOf (const RawRegion& candidate, const BreathMapInputs& in)
{
    const auto& settings = in.settings;
    const bool probe = candidate.isProbe != 0;

    // These checks protect the energy indexing in decayFrame and the division by lenFrames below.
    const auto withinFrames = candidate.startFrame >= 0 && candidate.endFrame > candidate.startFrame
                              && candidate.endFrame <= (int64_t) in.energy.size() && candidate.lenFrames > 0;

    if (! withinFrames || in.timeline.empty() || (probe && candidate.startFrame * breathFrameSamples < settings.probeGuardSamples))
        return std::nullopt;

    const auto avg = candidate.weight / (float) candidate.lenFrames;
    // An average of 0.11 per frame just reaches the least share of 0.22; 0.5 or more gives the
    // full share of 1.
    const auto depthShare = clamp01 (2.0f * avg);

    if (depthShare < leastDepthShare)
        return std::nullopt;

    const auto start = in.timeline.toTimeline (candidate.startFrame * breathFrameSamples);
    const auto end = in.timeline.toTimeline (candidate.endFrame * breathFrameSamples);

    if (start < 0 || end < 0)
        return std::nullopt;

    const auto length = candidate.endFrame - candidate.startFrame;
    int64_t coreEndFrame = candidate.endFrame, tailCap = 0;

    // Probes lose some of their end but keep the least core, and get no fade. Short candidates
    // keep their whole length and may fade over 8 frames; long ones stop where the breath decays
    // and may fade over 3.
    if (probe)
        coreEndFrame = std::max (candidate.endFrame - settings.probeCoreTrimFrames (length), candidate.startFrame + settings.leastCoreFrames);
    else if (length < settings.longCandidateFrames)
        tailCap = 8;
    else
    {
        coreEndFrame = decayFrame (candidate, in);
        tailCap = 3;
    }

    auto coreEnd = in.timeline.toTimeline (coreEndFrame * breathFrameSamples);

    if (coreEnd < 0)
        return std::nullopt;

    auto regionEnd = coreEnd;

    if (! probe)
    {
        // Counted from the candidate's end even when decayFrame has moved the core end forward.
        // The first gap frame extends the core, the others become fade: 5 trailing frames on a
        // short candidate give 1 core and 4 fade frames, 20 give 1 and 8.
        const auto trailing = trailingGapFrames (candidate.endFrame, in.gap);

        if (trailing >= 1)
        {
            coreEnd += breathFrameSamples;
            regionEnd = coreEnd + breathFrameSamples * std::min (trailing - 1, tailCap);
        }
    }

    // 0.78 is the span from the least share to 1, so a share of 0.61 lies halfway and gives 0.98.
    const auto confidence = leastConfidence + confidenceSpan * (depthShare - leastDepthShare) / 0.78f;
    return BreathRegion { start, regionEnd, start, coreEnd, confidence, avg };
}

/** The energy onset of speech in a region's later half: the first frame j whose mean over j-2..j rises to 0.024 of
    the speech level, over the absolute threshold and to 4 times the least energy since the search start. */
std::optional<int64_t> speechOnset (int64_t searchStart, int64_t endFrame, float absoluteThreshold, const BreathMapInputs& in)
{
    const auto& energy = in.energy;
    auto leastSince = std::numeric_limits<float>::max();

    for (auto j = searchStart + 2; j < endFrame; ++j)
    {
        // Only the oldest frame of the three enters the minimum, so the rise is measured against
        // energy up to the start of the averaged window.
        leastSince = std::min (leastSince, energy[(size_t) (j - 2)]);
        const auto mean3 = (energy[(size_t) (j - 2)] + energy[(size_t) (j - 1)] + energy[(size_t) j]) / 3.0f;

        // The position test lets the minimum gather a few frames first: with searchStart 100, the
        // earliest onset returned is 105.
        if (mean3 >= 0.024f * in.levels.speechLevel && mean3 >= absoluteThreshold && j - 2 > searchStart + 2
            && mean3 >= 4.0f * leastSince)
            return j;
    }

    return std::nullopt;
}

void endBefore (BreathRegion& region, int64_t end)
{
    // The core is pulled in with the end, keeping coreStart <= coreEnd <= end. The start is not
    // touched, so callers must pass an end after it.
    region.end = end;
    region.coreEnd = std::min (region.coreEnd, region.end);
    region.coreStart = std::min (region.coreStart, region.coreEnd);
}

int64_t ceilFrames (int64_t samples)
{
    return samples / breathFrameSamples + (samples % breathFrameSamples > 0 ? 1 : 0);
}
} // namespace

std::vector<BreathRegion> buildBreathRegions (const std::vector<RawRegion>& candidates, const BreathMapInputs& inputs)
{
    std::vector<BreathRegion> regions;
    regions.reserve (candidates.size());

    for (const auto& candidate : candidates)
        if (const auto region = regionOf (candidate, inputs))
            regions.push_back (*region);

    return regions;
}

void mergeBreathRegions (std::vector<BreathRegion>& regions)
{
    regions = joinNearRegions (std::move (regions), mergeDistanceSamples, [] (BreathRegion& kept, const BreathRegion& joined)
                               { kept.avg = std::max (kept.avg, joined.avg); });
}

void trimBreathsAtSpeechOnsets (std::vector<BreathRegion>& regions, const BreathMapInputs& in)
{
    const auto numFrames = (int64_t) in.energy.size();

    if (in.timeline.empty() || numFrames == 0)
        return;

    const auto& settings = in.settings;
    const auto& levels = in.levels;
    const auto absoluteThreshold = std::max ({ 0.014f * levels.speechLevel, 5.5f * levels.noiseFloor, 5.5f * in.gapAmbient });

    for (auto& region : regions)
    {
        const auto captureStart = in.timeline.toCapture (region.start);
        const auto captureEnd = in.timeline.toCapture (region.end);

        if (captureStart < 0 || captureEnd <= captureStart)
            continue;

        const auto startFrame = std::min (captureStart / breathFrameSamples, numFrames - 1);
        const auto endCeil = ceilFrames (captureEnd);
        // Rounding up includes a partly covered last frame, and the result is at least one frame
        // after the start.
        const auto endFrame = endCeil <= startFrame ? startFrame + 1 : std::min (endCeil, numFrames);
        const auto length = endFrame - startFrame;

        if (length < settings.onsetSearchMinFrames)
            continue;

        // For a region of 50 frames from frame 100, the search starts at frame 127.
        const auto searchStart = startFrame + 54 * length / 100;
        const auto onset = speechOnset (searchStart, endFrame, absoluteThreshold, in);

        if (! onset)
            continue;

        // The onset is the last frame of its three-frame mean, so 2 leads back to the first. An
        // onset at 140 with a back-off of 3 ends the region at frame 135, unless the least core
        // reaches further.
        const auto newEndFrame = std::max (startFrame + settings.leastCoreFrames, *onset - 2 - settings.onsetBackOffFrames);
        const auto newEnd = in.timeline.toTimeline (newEndFrame * breathFrameSamples);
        const auto cut = region.end - newEnd;

        // An unmapped, negative newEnd fails the first test, as regions start at 0 or later. A cut
        // over the limit is skipped entirely, not shortened.
        if (newEnd > region.start && cut > 0 && cut <= settings.largestOnsetTrimSamples)
            endBefore (region, newEnd);
    }
}

void capBreathLengths (std::vector<BreathRegion>& regions, int64_t longestRegionSamples)
{
    for (auto& region : regions)
        if (region.end - region.start > longestRegionSamples)
            endBefore (region, region.start + longestRegionSamples);
}

std::vector<BreathRegion> makeBreathMap (const std::vector<RawRegion>& candidates, const BreathMapInputs& inputs)
{
    // The order matters: merging after the trim could join regions across the speech just cut out,
    // and merging after the cap could exceed the longest length. Capping last also leaves the
    // onset search the full region.
    auto regions = buildBreathRegions (candidates, inputs);
    mergeBreathRegions (regions);
    trimBreathsAtSpeechOnsets (regions, inputs);
    capBreathLengths (regions, inputs.settings.longestRegionSamples);
    return regions;
}

} // namespace ZuvovIvez
