/*
 * Tests two steps on a list of click regions: markClickBursts sets the burst flags from how close
 * the neighbours lie, and summariseClickMap turns the list into a click rate and a suggested
 * sensitivity. The two are tested apart: the summary cases set the burst flags by hand instead of
 * running the marking first.
 */
#include "dsp/clean/analyzers/ClickMapSummary.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
std::vector<ClickRegion> regionsAt (const std::vector<int64_t>& positions, float confidence = 1.0f)
{
    std::vector<ClickRegion> regions;
    for (auto p : positions)
        regions.push_back ({ p, 3, confidence, 1.0f, 0 });
    return regions;
}

// Takes the list by value because markClickBursts writes its flags into the regions it is given.
std::vector<int> burstFlags (std::vector<ClickRegion> regions, double rate = 48000.0)
{
    markClickBursts (regions, rate);
    std::vector<int> flags;
    for (const auto& r : regions)
        flags.push_back (r.burst);
    return flags;
}

/** n regions spread evenly over `seconds`, far apart. */
std::vector<ClickRegion> spread (int n, double seconds, float confidence = 1.0f, int bursts = 0)
{
    auto regions = regionsAt ({}, confidence);
    // The first regions get the burst flag, however far apart they lie. 30 regions over 60 s fall
    // 96000 samples apart at 48 kHz.
    for (int i = 0; i < n; ++i)
        regions.push_back ({ (int64_t) (i * seconds * 48000.0 / n), 3, confidence, 1.0f, (uint8_t) (i < bursts ? 1 : 0) });
    return regions;
}
} // namespace

TEST (ClickMapSummary, ClicksWithFourNeighboursWithinATenthOfASecondAreABurst)
{
    const int64_t w = 4800; // 0.1 s at 48 kHz
    // Each click is judged by its own window, reaching 4800 samples to both sides. In the third
    // case the click at w has 0, w + 1, w + 2 and 2w in reach, which makes four neighbours, while
    // the one at w + 1 is 4801 from the first and has three.
    const struct
    {
        const char* what;
        std::vector<int64_t> positions;
        std::vector<int> bursts;
    } cases[] = {
        { "five within 0.1 s", { 0, 1000, 2000, 3000, 4000 }, { 1, 1, 1, 1, 1 } },
        { "four within 0.1 s", { 0, 1000, 2000, 3000 }, { 0, 0, 0, 0 } },
        { "five across twice the window", { 0, w, w + 1, w + 2, 2 * w }, { 0, 1, 0, 0, 0 } },
        { "the window's edge counts", { 0, w / 2, w, 3 * w / 2, 2 * w }, { 0, 0, 1, 0, 0 } },
        { "one past the edge does not", { 0, w / 2, w, 3 * w / 2, 2 * w + 1 }, { 0, 0, 0, 0, 0 } },
        { "the same position twice", { 100, 100, 100, 100, 100 }, { 1, 1, 1, 1, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (burstFlags (regionsAt (c.positions)), c.bursts) << c.what;

    EXPECT_EQ (burstFlags (regionsAt ({ 0, 1, 2, 3, 4 }), 0.0), (std::vector<int> { 0, 0, 0, 0, 0 })) << "no rate, no bursts";
}

TEST (ClickMapSummary, SuggestsAHigherSensitivityForMoreAndSurerClicks)
{
    // Some suggestions are written as a base plus additions to show their parts. With the
    // additions of the rows above it, the capped case would come to 0.56 + 0.03 + 0.12 = 0.71 and
    // is held to 0.65.
    const struct
    {
        const char* what;
        std::vector<ClickRegion> regions;
        double seconds;
        float clickRate, suggestion;
    } cases[] = {
        { "no clicks", {}, 60.0, 0.0f, 0.08f },
        { "no clicks in 0.1 s", {}, 0.1, 0.0f, 0.08f },
        { "30 sure clicks in 60 s", spread (30, 60.0), 60.0, 0.5f, 0.27f },
        { "31 sure clicks: more than one every two seconds", spread (31, 60.0), 60.0, 31.0f / 60.0f, 0.30f },
        { "4 in 60 s", spread (4, 60.0), 60.0, 4.0f / 60.0f, 0.10f },
        { "10 in 60 s", spread (10, 60.0), 60.0, 10.0f / 60.0f, 0.17f },
        { "120 in 60 s", spread (120, 60.0), 60.0, 2.0f, 0.38f + 0.03f },
        { "300 in 60 s", spread (300, 60.0), 60.0, 5.0f, 0.48f + 0.03f },
        { "600 in 60 s", spread (600, 60.0), 60.0, 10.0f, 0.56f + 0.03f },
        { "unsure clicks count for less and lower it", spread (60, 60.0, 0.6f), 60.0, 1.0f, 0.27f - 0.05f },
        { "a third in bursts", spread (30, 60.0, 1.0f, 10), 60.0, 0.5f, 0.27f + 0.07f },
        { "two thirds in bursts", spread (30, 60.0, 1.0f, 20), 60.0, 0.5f, 0.27f + 0.12f },
        { "capped at 0.65", spread (600, 60.0, 1.0f, 600), 60.0, 10.0f, 0.65f },
        { "0.1 s or less has no rate", spread (3, 0.1), 0.1, 0.0f, 0.10f + 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto summary = summariseClickMap (c.regions, c.seconds);
        // The rate counts clicks whatever their confidence: 60 clicks of confidence 0.6 in 60 s
        // still give 1.0. At 0.1 s it is zero, yet three clicks still suggest 0.10 where none
        // suggest 0.08.
        EXPECT_FLOAT_EQ (summary.clickRate, c.clickRate) << c.what;
        EXPECT_NEAR (summary.suggestedSensitivity, c.suggestion, 1.0e-6f) << c.what;
    }
}
