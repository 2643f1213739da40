#pragma once

#include "dsp/clean/analyzers/ClickCandidate.h"

#include <vector>

namespace ZuvovIvez
{

/** Positions of click candidates, searchable for one near a given position. Taking more positions in ascending
    order is cheap. */
class NearbyCandidates
{
public:
    NearbyCandidates() = default;
    explicit NearbyCandidates (const std::vector<ClickCandidate>& candidates);

    void add (int64_t position);

    /** True when some position lies within `distance` of this one. */
    bool anyNear (int64_t position, int64_t distance = sameClickDistance) const noexcept;

private:
    std::vector<int64_t> known; // sorted
    std::vector<int64_t> added; // sorted
};

/** Appends each newcomer, in order, to `a` (its strength times `strengthScale`) when no candidate of `a` (newcomers
    appended before it included) and none of `b` lies within `distance` of it. */
void appendUnmatched (std::vector<ClickCandidate>& a, const std::vector<ClickCandidate>& b,
                      const std::vector<ClickCandidate>& newcomers, float strengthScale,
                      int64_t distance = sameClickDistance);

/** Pairs the two directions' candidates once both are sorted by position (ties keep their order): each candidate of
    `a`, in order, takes the first candidate of `b` (in b's order) that no earlier one took and that lies within
    `sameClickDistance`, and is emitted with the larger width, strength and contrast of the two; otherwise it is
    emitted as it is. The candidates of `b` that nobody took follow, in order. */
std::vector<ClickCandidate> pairDirections (std::vector<ClickCandidate> a, std::vector<ClickCandidate> b);

/** Sorts the candidates by position and keeps one per 64 samples: a candidate more than 63 samples after the last
    one kept is kept too; a nearer one replaces it when stronger and is dropped when not. */
std::vector<ClickCandidate> thinCandidates (std::vector<ClickCandidate> candidates);

/** How sure the analysis is of a click: 1 when both directions found it, else 0.5 + 0.3 x min(1, contrast / 8), 0.5
    for a contrast that is not positive. */
float clickConfidence (const ClickCandidate& click, const NearbyCandidates& forward, const NearbyCandidates& backward) noexcept;

} // namespace ZuvovIvez
