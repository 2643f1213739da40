/*
 * Tests how a breath probability turns into a kept, weakened or dropped candidate. decideCandidate
 * stores the probability and the new weight in the region, removeRejectedCandidates goes by what
 * was stored, and suppressOverlappingProbes then thins the probes that are left, so the three run
 * in that order. The veto that decideCandidate takes as a flag corresponds to the result of
 * isVetoedQuietProbe, which is tested on its own.
 */
#include "dsp/clean/breath/BreathCandidateDecisions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
// A probability of -1 marks a candidate that has not been judged yet.
RawRegion candidate (int64_t start, int64_t end, bool probe, float weight = 20.0f)
{
    return { start, end, weight, (int32_t) (end - start), -1.0f, (uint8_t) (probe ? 1 : 0) };
}
} // namespace

TEST (BreathCandidateDecisions, AcceptsAtTheThresholdAndScalesTheWeightFrom0_9To1_18)
{
    struct Case
    {
        bool probe;
        float probability;
        bool vetoed;
        bool accepted;
        float weight; // of 20 before
    };
    const auto spread = 1.18f - 0.9f;
    // The limits are 0.92 for probes and 0.85 for ordinary candidates; nextafter gives the largest
    // float below each. A probe that fails or is vetoed drops to weight 0, while an ordinary
    // candidate that fails keeps its 20.
    const Case cases[] = {
        { true, 0.92f, false, true, 20.0f * 0.9f },
        { false, 0.85f, false, true, 20.0f * 0.9f },
        { true, 1.0f, false, true, 20.0f * (0.9f + spread) },
        { false, 1.5f, false, true, 20.0f * (0.9f + spread) }, // held at 1
        { true, std::nextafter (0.92f, 0.0f), false, false, 0.0f },
        { false, std::nextafter (0.85f, 0.0f), false, false, 20.0f },
        { true, 0.95f, true, false, 0.0f },
        { false, 0.95f, true, false, 20.0f }, // ordinary candidates are never vetoed by the pass
    };

    for (const auto& c : cases)
    {
        auto region = candidate (10, 40, c.probe);
        EXPECT_EQ (decideCandidate (region, c.probability, c.vetoed), c.accepted) << c.probe << " " << c.probability;
        EXPECT_FLOAT_EQ (region.weight, c.weight) << c.probe << " " << c.probability;
        EXPECT_EQ (region.breathProb, std::min (c.probability, 1.0f));
    }

    EXPECT_LT (spread, 0.28f) << "the spread is taken in single precision, one step under 0.28";
}

TEST (BreathCandidateDecisions, OnlyShortQuietProbesInValidSpeechAreVetoed)
{
    const QuietProbeRule rule { true, 0.1f, 44100.0 };
    const std::vector<float> quiet (34 * 256, 1.0e-4f); // peak under 0.001, RMS under 0.00015
    // The peak of 0.0002 is still under 0.001, but a constant signal has an RMS equal to its peak,
    // so the RMS limit alone prevents the veto.
    const std::vector<float> louder (34 * 256, 2.0e-4f);

    EXPECT_TRUE (isVetoedQuietProbe (candidate (0, 34, true), quiet, rule)); // 0.197 s
    EXPECT_FALSE (isVetoedQuietProbe (candidate (0, 34, true), louder, rule));
    EXPECT_FALSE (isVetoedQuietProbe (candidate (0, 34, false), quiet, rule));
    // The window still holds 34 frames, so the duration has to come from the candidate: 45 * 256 /
    // 44100 = 0.261 s.
    EXPECT_FALSE (isVetoedQuietProbe (candidate (0, 45, true), quiet, rule)) << "0.261 s is too long to veto";
    EXPECT_FALSE (isVetoedQuietProbe (candidate (0, 34, true), quiet, { false, 0.1f, 44100.0 })) << "without valid speech";
    EXPECT_TRUE (isVetoedQuietProbe (candidate (0, 34, true), {}, rule)) << "an empty window is silent";
}

TEST (BreathCandidateDecisions, AVetoedProbeStaysWithoutWeightAndStillSuppressesItsNeighbour)
{
    auto vetoed = candidate (100, 134, true);
    decideCandidate (vetoed, 0.95f, true);
    auto neighbour = candidate (110, 144, true); // overlaps it by 24 of 34 frames
    decideCandidate (neighbour, 0.93f, false);
    auto rejected = candidate (300, 334, true);
    decideCandidate (rejected, 0.5f, false);
    auto ordinary = candidate (500, 540, false);
    decideCandidate (ordinary, 0.9f, false);
    auto unclassified = candidate (700, 720, true);

    std::vector<RawRegion> list { vetoed, neighbour, rejected, ordinary, unclassified };
    // The vetoed and the rejected probe both have weight 0 here, so the weight cannot tell them
    // apart. The stored probability does: 0.5 goes, while 0.95 and the unjudged -1 stay.
    removeRejectedCandidates (list);
    ASSERT_EQ (list.size(), 4u);
    EXPECT_EQ (list[0].weight, 0.0f);

    const auto suppression = suppressOverlappingProbes (list, 44100.0);
    // Only probes are counted: those at 100, 110 and 700. The one at 110 loses to the better one
    // at 100, as 24 shared frames exceed half of 34.
    EXPECT_EQ (suppression.before, 3u);
    EXPECT_EQ (suppression.kept, 2u);
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].startFrame, 500) << "ordinary candidates first";
    EXPECT_EQ (list[1].startFrame, 100) << "then the kept probes, best first";
    EXPECT_EQ (list[2].startFrame, 700);
}

TEST (BreathCandidateDecisions, ProbesAreSuppressedByHalfTheShorterLength)
{
    // A kept ordinary candidate [0, 40) against probes of 20 frames: an overlap of 10 suppresses, 9 does not.
    for (const auto& [start, kept] : { std::pair { 30, false }, std::pair { 31, true } })
    {
        auto probe = candidate (start, start + 20, true);
        decideCandidate (probe, 0.95f, false);
        auto ordinary = candidate (0, 40, false);
        decideCandidate (ordinary, 0.9f, false);
        // The ordinary candidate prevails although the probe comes first in the list and has the
        // higher probability.
        std::vector<RawRegion> list { probe, ordinary };
        EXPECT_EQ (suppressOverlappingProbes (list, 44100.0).kept, kept ? 1u : 0u) << start;
    }

    // Of two overlapping probes the one nearer 0.42 s wins at equal probability.
    auto nearer = candidate (0, 72, true); // 0.418 s
    // Its 140 frames last 0.813 s, which is 0.393 s from 0.42, against 0.002 s for the other. They
    // share 62 frames, more than half of 72.
    auto farther = candidate (10, 150, true);
    decideCandidate (nearer, 0.95f, false);
    decideCandidate (farther, 0.95f, false);
    std::vector<RawRegion> list { farther, nearer };
    suppressOverlappingProbes (list, 44100.0);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].startFrame, 0);
}
