/*
 * Merges the click detections of several passes into one list and rates them. appendUnmatched adds
 * newcomers that lie near no known candidate, pairDirections joins the finds of both directions,
 * thinCandidates leaves one per neighbourhood, and clickConfidence looks a click up again in the
 * position lists of both directions. Distances are in capture samples and inclusive.
 */
#include "dsp/clean/analyzers/ClickCandidateMerge.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
constexpr int64_t thinningSpacing = 63; // candidates this close are thinned to one

bool anyNearIn (const std::vector<int64_t>& sorted, int64_t position, int64_t distance) noexcept
{
    // The first position at or above the lower bound decides alone: for 100 and distance 32 it is
    // the first from 68 on, and it must not exceed 132.
    const auto nearest = std::lower_bound (sorted.begin(), sorted.end(), position - distance);
    return nearest != sorted.end() && *nearest <= position + distance;
}

bool byPosition (const ClickCandidate& x, const ClickCandidate& y) noexcept
{
    return x.position < y.position;
}
} // namespace

NearbyCandidates::NearbyCandidates (const std::vector<ClickCandidate>& candidates)
{
    known.reserve (candidates.size());

    for (const auto& c : candidates)
        known.push_back (c.position);

    std::sort (known.begin(), known.end());
}

void NearbyCandidates::add (int64_t position)
{
    // Ascending positions go in at the end without shifting anything; others shift only this list,
    // not the known one.
    added.insert (std::upper_bound (added.begin(), added.end(), position), position);
}

bool NearbyCandidates::anyNear (int64_t position, int64_t distance) const noexcept
{
    return anyNearIn (known, position, distance) || anyNearIn (added, position, distance);
}

void appendUnmatched (std::vector<ClickCandidate>& a, const std::vector<ClickCandidate>& b,
                      const std::vector<ClickCandidate>& newcomers, float strengthScale, int64_t distance)
{
    auto both = a;
    both.insert (both.end(), b.begin(), b.end());
    // Holds its own copy of the positions, so the list may grow in the loop, while add makes each
    // accepted newcomer block later ones nearby.
    NearbyCandidates near (both);

    for (auto candidate : newcomers)
    {
        if (near.anyNear (candidate.position, distance))
            continue;

        candidate.strength *= strengthScale;
        a.push_back (candidate);
        near.add (candidate.position);
    }
}

std::vector<ClickCandidate> pairDirections (std::vector<ClickCandidate> a, std::vector<ClickCandidate> b)
{
    std::stable_sort (a.begin(), a.end(), byPosition);
    std::stable_sort (b.begin(), b.end(), byPosition);

    std::vector<ClickCandidate> paired;
    paired.reserve (a.size() + b.size());
    std::vector<bool> taken (b.size(), false);

    for (const auto& candidate : a)
    {
        // byPosition compares positions only, so a probe with just that field set is enough.
        auto partner = (size_t) (std::lower_bound (b.begin(), b.end(), ClickCandidate { candidate.position - sameClickDistance }, byPosition) - b.begin());

        // Steps over partners already used: with 100 and 110 against 90 and 120, the first takes
        // 90, and the second skips 90 and takes 120.
        while (partner < b.size() && taken[partner] && b[partner].position <= candidate.position + sameClickDistance)
            ++partner;

        if (partner < b.size() && b[partner].position <= candidate.position + sameClickDistance)
        {
            taken[partner] = true;
            const auto& other = b[partner];
            paired.push_back ({ candidate.position, std::max (candidate.width, other.width),
                                std::max (candidate.strength, other.strength), std::max (candidate.contrast, other.contrast) });
        }
        else
        {
            paired.push_back (candidate);
        }
    }

    // These leftovers go at the end whatever their position, so the result is not sorted as a
    // whole; thinCandidates sorts it again.
    for (size_t i = 0; i < b.size(); ++i)
        if (! taken[i])
            paired.push_back (b[i]);

    return paired;
}

std::vector<ClickCandidate> thinCandidates (std::vector<ClickCandidate> candidates)
{
    std::stable_sort (candidates.begin(), candidates.end(), byPosition);
    std::vector<ClickCandidate> kept;

    for (const auto& candidate : candidates)
    {
        // The distance counts from the last one kept, and a replacement moves that point: at 0, 50
        // and 100 with strengths 1, 2 and 1.5, 50 replaces 0 and then 100 is dropped. On equal
        // strength the earlier one stays.
        if (kept.empty() || candidate.position - kept.back().position > thinningSpacing)
            kept.push_back (candidate);
        else if (candidate.strength > kept.back().strength)
            kept.back() = candidate;
    }

    return kept;
}

float clickConfidence (const ClickCandidate& click, const NearbyCandidates& forward, const NearbyCandidates& backward) noexcept
{
    if (forward.anyNear (click.position) && backward.anyNear (click.position))
        return 1.0f;

    // A contrast of 4 gives 0.5 + 0.3 x 0.5 = 0.65; from 8 on the result stays at 0.8, below a
    // click found in both directions.
    return click.contrast > 0.0f ? 0.5f + 0.3f * std::min (1.0f, click.contrast * 0.125f) : 0.5f;
}

} // namespace ZuvovIvez
