/*
 * Decides which breath candidates stay once the classifier has given them a probability.
 * decideCandidate stores the probability and adjusts the weight, removeRejectedCandidates later
 * reads that stored probability to drop the failures, and suppressOverlappingProbes ranks probes
 * by it. Probes face a higher threshold than ordinary candidates, and short ones can also be
 * vetoed for being too quiet.
 */
#include "dsp/clean/breath/BreathCandidateDecisions.h"

#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/clean/breath/BreathProbes.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr float longestQuietProbeSeconds = 0.26f;
constexpr float bestProbeSeconds = 0.42f;

bool overlapsHalf (const RawRegion& a, const RawRegion& b) noexcept
{
    return overlapsByShare (a, b.startFrame, b.endFrame, 1, 2);
}
} // namespace

float acceptanceThreshold (const RawRegion& candidate) noexcept
{
    return candidate.isProbe != 0 ? probeAcceptance : ordinaryAcceptance;
}

float candidateSeconds (const RawRegion& candidate, double sampleRate) noexcept
{
    return (float) ((double) ((candidate.endFrame - candidate.startFrame) * breathFrameSamples) / sampleRate);
}

bool isVetoedQuietProbe (const RawRegion& candidate, std::span<const float> window, const QuietProbeRule& rule) noexcept
{
    // At 44100 Hz a probe of 44 frames lasts 0.255 s and can be vetoed; one of 45 frames lasts
    // 0.261 s and cannot.
    if (candidate.isProbe == 0 || candidateSeconds (candidate, rule.sampleRate) > longestQuietProbeSeconds || ! rule.speechValid)
        return false;

    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (const auto x : window)
    {
        peak = std::max (peak, std::abs (x));
        sumOfSquares += (double) x * x;
    }

    const auto rms = window.empty() ? 0.0 : std::sqrt (sumOfSquares / (double) window.size());
    // Both limits must be undercut: at a speech level of 0.2, a peak below 0.002 and an RMS below
    // 0.0003. An empty window measures 0 and is vetoed at any positive speech level.
    return peak < 0.01f * rule.speechLevel && rms < 0.0015 * (double) rule.speechLevel;
}

bool decideCandidate (RawRegion& candidate, float probability, bool vetoed) noexcept
{
    // The cap keeps the weight factor below from passing its upper end.
    candidate.breathProb = std::min (probability, 1.0f);
    const auto threshold = acceptanceThreshold (candidate);

    if (candidate.breathProb >= threshold && ! vetoed)
    {
        constexpr float weightSpread = 1.18f - 0.9f; // in single precision: one step below 0.28f
        // An ordinary candidate at 0.925 is halfway from 0.85 to 1, so its weight is multiplied by
        // 1.04; a probe gets the same factor at 0.96.
        candidate.weight *= 0.9f + weightSpread * (candidate.breathProb - threshold) / (1.0f - threshold);
        return true;
    }

    // A vetoed probe may keep a probability above its threshold and so survive the removal; its
    // zero weight is what records the rejection.
    if (candidate.isProbe != 0)
        candidate.weight = 0.0f;

    return false;
}

void removeRejectedCandidates (std::vector<RawRegion>& candidates)
{
    // A negative probability fails the first test, so such a candidate is kept.
    std::erase_if (candidates, [] (const RawRegion& c)
                   { return c.breathProb >= 0.0f && c.breathProb < acceptanceThreshold (c); });
}

ProbeSuppression suppressOverlappingProbes (std::vector<RawRegion>& candidates, double sampleRate)
{
    std::vector<RawRegion> kept;
    std::vector<std::pair<float, RawRegion>> probes;

    for (const auto& c : candidates)
        if (c.isProbe == 0)
            kept.push_back (c);
        else
            probes.emplace_back (c.breathProb - 0.08f * std::abs (candidateSeconds (c, sampleRate) - bestProbeSeconds), c);

    // Stable, so probes of equal rank keep their list order. A probe of 0.62 s at 0.95 ranks at
    // 0.934, ahead of one of 0.42 s at 0.93.
    std::stable_sort (probes.begin(), probes.end(), [] (const auto& a, const auto& b)
                      { return a.first > b.first; });

    const auto ordinary = kept.size();

    for (const auto& ranked : probes)
    {
        const auto& probe = ranked.second;
        // The kept list grows during the loop, so each probe is also compared with the better
        // probes already taken.
        if (std::none_of (kept.begin(), kept.end(), [&probe] (const RawRegion& other)
                          { return overlapsHalf (other, probe); }))
            kept.push_back (probe);
    }

    candidates = std::move (kept);
    return { probes.size(), candidates.size() - ordinary };
}

} // namespace ZuvovIvez
