/*
 * Turns per-frame scores into regions on the timeline in two steps, with a join in each.
 * findRawRoomRegions works in capture frames and keeps runs of positive score. placeRoomRegions
 * maps them to timeline samples, pads them and joins again, because runs kept apart in the capture
 * may lie close together once padded.
 */
#include "dsp/clean/analyzers/RoomRegions.h"

#include "dsp/clean/analyzers/RegionJoin.h"
#include "dsp/clean/analyzers/RoomFrames.h"
#include "dsp/common/Clamp01.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
constexpr int64_t shortestRun = 5;       // frames
constexpr int64_t runJoinGap = 12;       // frames
constexpr int64_t padBefore = 5120;      // samples
constexpr int64_t padAfter = 7680;       // samples
// Measured between padded regions, so two cores join when at most 7680 + 12288 + 5120 = 25088
// samples apart.
constexpr int64_t regionJoinGap = 12288; // samples

// The score is the run's peak, while each depth is its mean over the run; end is exclusive and
// must exceed first, or the mean divides by zero.
RawRoomRegion runOf (const RoomTailScores& scores, size_t first, size_t end)
{
    RawRoomRegion run { (int64_t) first, (int64_t) end, 0.0f, {} };

    for (auto f = first; f < end; ++f)
    {
        run.peakScore = std::max (run.peakScore, scores.score[f]);

        for (size_t k = 0; k < run.bandDepth.size(); ++k)
            run.bandDepth[k] += scores.bandDepth[f][k];
    }

    for (auto& depth : run.bandDepth)
        depth /= (float) (end - first);

    return run;
}

void takeLarger (RoomBands::Bands& into, const RoomBands::Bands& other) noexcept
{
    for (size_t k = 0; k < into.size(); ++k)
        into[k] = std::max (into[k], other[k]);
}
} // namespace

std::vector<RawRoomRegion> findRawRoomRegions (const RoomTailScores& scores)
{
    std::vector<RawRoomRegion> regions;
    const auto count = scores.score.size();

    for (size_t f = 0; f < count;)
    {
        if (scores.score[f] <= 0.0f)
        {
            ++f;
            continue;
        }

        auto end = f;

        while (end < count && scores.score[end] > 0.0f)
            ++end;

        // Shorter runs are dropped before joining, so they can neither bridge a gap nor extend a
        // region.
        if ((int64_t) (end - f) >= shortestRun)
        {
            const auto run = runOf (scores, f, end);

            // endFrame is exclusive: after a region ending at 40, a run starting at 52 joins and
            // one at 53 does not.
            if (! regions.empty() && run.startFrame <= regions.back().endFrame + runJoinGap)
            {
                auto& kept = regions.back();
                kept.endFrame = run.endFrame;
                kept.peakScore = std::max (kept.peakScore, run.peakScore);
                takeLarger (kept.bandDepth, run.bandDepth);
            }
            else
            {
                regions.push_back (run);
            }
        }

        f = end;
    }

    return regions;
}

std::vector<RoomRegion> placeRoomRegions (const std::vector<RawRoomRegion>& raw, const CaptureTimeline& timeline)
{
    std::vector<RoomRegion> placed;

    if (timeline.empty())
        return placed;

    for (const auto& run : raw)
    {
        const auto coreStart = timeline.toTimeline (run.startFrame * RoomFrames::frameLength);
        const auto coreEnd = timeline.toTimeline (run.endFrame * RoomFrames::frameLength);

        if (coreStart < 0 || coreEnd < 0)
            continue;

        // Only the start is clamped: a core at 3000 begins at 0 rather than -2120.
        placed.push_back ({ std::max<int64_t> (0, coreStart - padBefore), coreEnd + padAfter, coreStart, coreEnd,
                            clamp01 (run.peakScore), run.bandDepth });
    }

    // The join sorts by start first, so capture order need not match timeline order.
    return joinNearRegions (std::move (placed), regionJoinGap, [] (RoomRegion& kept, const RoomRegion& joined)
                            { takeLarger (kept.bandDepth, joined.bandDepth); });
}

} // namespace ZuvovIvez
