#pragma once

#include "dsp/clean/breath/RawRegion.h"

#include <cstddef>
#include <span>
#include <vector>

namespace ZuvovIvez
{

constexpr float ordinaryAcceptance = 0.85f; // the breath probability an ordinary candidate needs
constexpr float probeAcceptance = 0.92f;    // and a probe

/** The probability a candidate needs to stay: probeAcceptance for a probe, ordinaryAcceptance otherwise. */
float acceptanceThreshold (const RawRegion& candidate) noexcept;

/** The candidate's duration in seconds, in single precision. */
float candidateSeconds (const RawRegion& candidate, double sampleRate) noexcept;

/** What the quiet-probe veto compares a probe's window with. */
struct QuietProbeRule
{
    bool speechValid = false;
    float speechLevel = 0.0f;
    double sampleRate = 44100.0;
};

/** A probe of 0.26 s or less whose window stays far under valid speech (peak under 1 % and RMS under 0.15 % of the
    speech level) is too quiet to be a breath, whatever the classifier says. Ordinary candidates are never vetoed. */
bool isVetoedQuietProbe (const RawRegion& candidate, std::span<const float> window, const QuietProbeRule& rule) noexcept;

/** Stores the probability (at most 1) and decides: accepted when it reaches the candidate's threshold and there is
    no veto, its weight then scaled by 0.9 at the threshold up to 1.18 at probability 1; otherwise rejected, and a
    rejected probe's weight becomes 0. Returns whether it was accepted. */
bool decideCandidate (RawRegion& candidate, float probability, bool vetoed) noexcept;

/** Removes the classified candidates under their threshold, keeping the order of the others. A vetoed probe that
    reached its threshold stays, with weight 0. */
void removeRejectedCandidates (std::vector<RawRegion>& candidates);

struct ProbeSuppression
{
    size_t before = 0; // probes
    size_t kept = 0;
};

/** Thins the probes: best first (probability, less 0.08 per second away from 0.42 s), a probe that overlaps an
    ordinary candidate or a probe already kept by half the shorter of the two is dropped. The list becomes the
    ordinary candidates in their order, then the kept probes best first. */
ProbeSuppression suppressOverlappingProbes (std::vector<RawRegion>& candidates, double sampleRate);

} // namespace ZuvovIvez
