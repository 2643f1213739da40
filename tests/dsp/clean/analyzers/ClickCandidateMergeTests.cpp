/*
 * Checks the steps that merge click candidates: appending newcomers that have no neighbour,
 * pairing the candidates of two directions, thinning close ones and rating confidence. Appending
 * and pairing are compared on random lists with plain versions that scan whole lists, and these
 * plain versions define the expected result, including its order. Hand-made cases then pin the
 * distances and tie rules.
 */
#include "dsp/clean/analyzers/ClickCandidateMerge.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace ZuvovIvez;

namespace ZuvovIvez
{
// Compares floats exactly, since the fast and the scanning versions must agree bit for bit in
// value, not just closely. It stands in the candidate's own namespace so that argument-dependent
// lookup finds it when whole vectors are compared.
inline bool operator== (const ClickCandidate& a, const ClickCandidate& b)
{
    return std::tie (a.position, a.width, a.strength, a.contrast) == std::tie (b.position, b.width, b.strength, b.contrast);
}

// Lets a failed assertion print the fields of a candidate instead of its raw bytes.
inline std::ostream& operator<< (std::ostream& out, const ClickCandidate& c)
{
    return out << "{" << c.position << ", " << c.width << ", " << c.strength << ", " << c.contrast << "}";
}
} // namespace ZuvovIvez

namespace
{
ClickCandidate at (int64_t position, float strength = 1.0f, int width = 3, float contrast = 10.0f)
{
    return { position, width, strength, contrast };
}

// The distance is inclusive: 32 samples apart is near, 33 is not.
bool nearAny (const std::vector<ClickCandidate>& list, int64_t position)
{
    for (const auto& c : list)
        if (std::abs (c.position - position) <= 32)
            return true;
    return false;
}

// The merging steps as they read, scanning whole lists: the fast versions must give the same results.

void appendUnmatchedByScanning (std::vector<ClickCandidate>& a, const std::vector<ClickCandidate>& b,
                                const std::vector<ClickCandidate>& newcomers, float scale)
{
    // The list a grows during the loop, so a newcomer that was appended keeps later ones near it
    // out, and the order of newcomers decides which of them stay. Each is taken by value, so
    // scaling leaves the caller's list as it was.
    for (auto c : newcomers)
        if (! nearAny (a, c.position) && ! nearAny (b, c.position))
        {
            c.strength *= scale;
            a.push_back (c);
        }
}

std::vector<ClickCandidate> pairByScanning (std::vector<ClickCandidate> a, std::vector<ClickCandidate> b)
{
    const auto byPosition = [] (const ClickCandidate& x, const ClickCandidate& y)
    { return x.position < y.position; };
    // Stable sorting keeps candidates at equal positions in their given order, which decides which
    // of them is paired first.
    std::stable_sort (a.begin(), a.end(), byPosition);
    std::stable_sort (b.begin(), b.end(), byPosition);
    std::vector<bool> taken (b.size(), false);
    std::vector<ClickCandidate> out;

    for (const auto& x : a)
    {
        bool paired = false;
        // Takes the first free candidate within reach, not the nearest; the taken flags give each
        // candidate of b at most one partner.
        for (size_t j = 0; j < b.size() && ! paired; ++j)
            if (! taken[j] && std::abs (b[j].position - x.position) <= 32)
            {
                taken[j] = paired = true;
                // The position comes from a, while width, strength and contrast are each the
                // larger of the two, so they may stem from different candidates.
                out.push_back ({ x.position, std::max (x.width, b[j].width), std::max (x.strength, b[j].strength), std::max (x.contrast, b[j].contrast) });
            }
        if (! paired)
            out.push_back (x);
    }
    // Leftovers of b follow after all of a, so the result as a whole need not be sorted by
    // position.
    for (size_t j = 0; j < b.size(); ++j)
        if (! taken[j])
            out.push_back (b[j]);
    return out;
}

/** Candidates in random order, often close together, with distinct strengths. */
std::vector<ClickCandidate> randomCandidates (std::mt19937& random, int count)
{
    // Up to 39 candidates in about 3000 samples lie under 100 samples apart on average in a full
    // list, so many fall within 32 of another.
    std::uniform_int_distribution<int64_t> position (0, 3000);
    std::uniform_int_distribution<int> width (1, 10);
    std::uniform_real_distribution<float> value (0.0f, 20.0f);
    std::vector<ClickCandidate> list;
    // Contrast runs from -2 to 18, so negative values are merged too.
    for (int i = 0; i < count; ++i)
        list.push_back ({ position (random), width (random), value (random), value (random) - 2.0f });
    return list;
}
} // namespace

TEST (ClickCandidateMerge, FastMergingGivesTheResultsOfScanningWholeLists)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random (42);
    for (int round = 0; round < 300; ++round)
    {
        // The remainder can be 0, so empty lists can take part as well.
        const auto a = randomCandidates (random, (int) (random() % 40));
        const auto b = randomCandidates (random, (int) (random() % 40));
        auto newcomers = randomCandidates (random, (int) (random() % 40));
        if (round % 2 == 0) // a pass's own candidates come in ascending order
            std::sort (newcomers.begin(), newcomers.end(), [] (auto& x, auto& y)
                       { return x.position < y.position; });

        // Both versions change their first list in place, so each needs its own copy of a.
        auto fast = a, scanned = a;
        appendUnmatched (fast, b, newcomers, 0.8f);
        appendUnmatchedByScanning (scanned, b, newcomers, 0.8f);
        ASSERT_EQ (fast, scanned) << "round " << round;

        // Pairing gets the list with the newcomers appended at its end, so its input is not in
        // position order.
        ASSERT_EQ (pairDirections (fast, b), pairByScanning (fast, b)) << "round " << round;
    }
}

TEST (ClickCandidateMerge, AppendsOnlyNewcomersThatNoCandidateStandsNear)
{
    std::vector<ClickCandidate> a { at (1000) };
    const std::vector<ClickCandidate> b { at (2000) };
    // 1060 is 60 samples from 1000 and would be kept if 1033 had not been appended before it. The
    // strength of 1033 becomes 2.0 * 0.8 = 1.6.
    appendUnmatched (a, b, { at (1032), at (1033, 2.0f), at (1060), at (1968), at (3000) }, 0.8f);

    // 1032 is near a's 1000; 1060 is near the appended 1033; 1968 is near b's 2000.
    ASSERT_EQ (a.size(), 3u);
    EXPECT_EQ (a[1].position, 1033);
    EXPECT_FLOAT_EQ (a[1].strength, 1.6f);
    EXPECT_EQ (a[2].position, 3000);

    std::vector<ClickCandidate> wider { at (1000) };
    // The last argument replaces the usual distance of 32. The refused 1128 does not count as a
    // neighbour, so 1129, at 129 samples from 1000, goes in.
    appendUnmatched (wider, {}, { at (1128), at (1129) }, 1.0f, 128);
    ASSERT_EQ (wider.size(), 2u) << "within 128 samples is near at this distance";
    EXPECT_EQ (wider[1].position, 1129);
}

TEST (ClickCandidateMerge, PairingTakesTheFirstUntakenCandidateOfTheOtherDirection)
{
    const std::vector<ClickCandidate> a { at (100, 1.0f, 2, 5.0f), at (110, 1.0f, 2, 5.0f), at (500) };
    const std::vector<ClickCandidate> b { at (90, 3.0f, 7, 1.0f), at (125, 0.5f, 1, 9.0f), at (700) };
    // 110 is also within reach of 90, but 90 is taken by then, so it goes on to 125. The pair at
    // 100 takes width 7 and strength 3 from 90 and keeps its own contrast of 5.
    const auto paired = pairDirections (a, b);

    // 100 takes 90 (the first in b's order), 110 takes 125, 500 finds none; 700 follows unpaired.
    const std::vector<ClickCandidate> expected { { 100, 7, 3.0f, 5.0f }, { 110, 2, 1.0f, 9.0f }, at (500), at (700) };
    EXPECT_EQ (paired, expected);
}

TEST (ClickCandidateMerge, ThinningKeepsTheStrongerOfCandidatesCloserThanSixtyFourSamples)
{
    const struct
    {
        const char* what;
        std::vector<ClickCandidate> candidates;
        // In the chain, 1050 displaces 1000 and 1100 then displaces 1050, so one candidate is left
        // although 1000 and 1100 lie 100 samples apart. At equal strength the earlier one stays.
        std::vector<int64_t> kept;
    } cases[] = {
        { "63 apart, the later stronger", { at (1000, 1.0f), at (1063, 2.0f) }, { 1063 } },
        { "63 apart, the earlier stronger", { at (1000, 2.0f), at (1063, 1.0f) }, { 1000 } },
        { "63 apart, equally strong", { at (1000, 1.0f), at (1063, 1.0f) }, { 1000 } },
        { "64 apart", { at (1000, 1.0f), at (1064, 2.0f) }, { 1000, 1064 } },
        { "unsorted", { at (1064, 2.0f), at (1000, 1.0f) }, { 1000, 1064 } },
        { "a chain measures from the one that stayed", { at (1000, 1.0f), at (1050, 2.0f), at (1100, 3.0f) }, { 1100 } },
    };

    for (const auto& c : cases)
    {
        std::vector<int64_t> kept;
        for (const auto& k : thinCandidates (c.candidates))
            kept.push_back (k.position);
        EXPECT_EQ (kept, c.kept) << c.what;
    }
}

TEST (ClickCandidateMerge, ConfidenceIsFullWhenBothDirectionsFoundTheClick)
{
    const NearbyCandidates forward (std::vector<ClickCandidate> { at (1000) });
    const NearbyCandidates backward (std::vector<ClickCandidate> { at (1030), at (5000) });
    const NearbyCandidates none;

    const struct
    {
        const char* what;
        ClickCandidate click;
        const NearbyCandidates& forward;
        // Found by both directions, a click gets 1 whatever its contrast. Found backward only, it
        // gets 0.5 plus 0.3 times contrast / 8, with that fraction held between 0 and 1: contrast
        // 4 gives 0.65, 10 gives 0.8 and -3 gives 0.5. The click at 1040 is 40 samples from the
        // forward one, so only the backward one at 1030 counts.
        float confidence;
    } cases[] = {
        { "both directions", at (1010, 1.0f, 3, 0.0f), forward, 1.0f },
        { "backward only, contrast 4", at (5000, 1.0f, 3, 4.0f), none, 0.5f + 0.3f * 0.5f },
        { "backward only, contrast 10", at (5000, 1.0f, 3, 10.0f), none, 0.8f },
        { "backward only, negative contrast", at (5000, 1.0f, 3, -3.0f), none, 0.5f },
        { "the forward one too far", at (1040, 1.0f, 3, 8.0f), forward, 0.8f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (clickConfidence (c.click, c.forward, backward), c.confidence) << c.what;
}
