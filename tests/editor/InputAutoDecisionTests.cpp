/*
 * Checks the numbers behind the Input AUTO gain: which gain a set of voice readings leads to, when
 * a current gain close to that decision is kept, and where the scope draws it. The first two tests
 * turn a VoicedStatistics into pass statistics with stats() and compare one result in decibels.
 * The cases share no changing state, so their order does not matter.
 */
#include "editor/InputAutoDecision.h"

#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/VoicedStatistics.h"

#include <gtest/gtest.h>

namespace
{
// Used as the floor, this lifts the noise cap, so a case shows the limits set by the voice alone.
constexpr float unmeasuredFloor = AutoListenWindow::noFloorDb;

struct InputGainCase
{
    const char* what;
    VoicedStatistics voice;
    float noiseFloorDb;
    float expectedDb;
};
} // namespace

TEST (InputAutoDecision, TheGainIsTheSmallestOfItsLimitsToTheNearestHalfDecibel)
{
    // In the first case 4.7 dB is the smallest candidate and rounds to 4.5. Floors of -55, -50 and
    // -40 dB cap the gain at 9, 4 and -6 dB, that is -46 dB minus the floor.
    const InputGainCase cases[] = {
        // Candidates 5, 4.7 and 6 dB, the floor's cap 9 dB.
        { "moderate speech", { -26.0f, 3.0f, -14.0f, 2.0f, -9.0f }, -55.0f, 4.5f },
        { "peaks already at -1 dB", { -30.0f, 2.0f, -12.0f, 2.0f, -1.0f }, unmeasuredFloor, -2.0f },
        { "a noisy room at -40 dB", { -26.0f, 3.0f, -14.0f, 2.0f, -9.0f }, -40.0f, -6.0f },
        { "a level spread over 4 dB counts as 4", { -30.0f, 9.0f, -30.0f, 1.0f, -28.0f }, unmeasuredFloor, 8.0f },
        { "a peak limit of -2.25 dB rounds away from zero", { -30.0f, 2.0f, -12.0f, 2.0f, -0.75f }, unmeasuredFloor, -2.5f },
        { "a quiet voice is lifted no more than 12 dB", { -40.0f, 2.0f, -30.0f, 2.0f, -25.0f }, unmeasuredFloor, 12.0f },
        { "a floor of -119 dB counts as unmeasured", { -40.0f, 2.0f, -30.0f, 2.0f, -25.0f }, -119.0f, 12.0f },
        { "a measured floor at -50 dB caps that voice at 4 dB", { -40.0f, 2.0f, -30.0f, 2.0f, -25.0f }, -50.0f, 4.0f },
        { "a clipping voice is lowered no more than 12 dB", { -4.0f, 2.0f, 0.0f, 1.0f, 0.0f }, unmeasuredFloor, -12.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (InputAutoDecision::decidedGainDb (c.voice.stats(), c.noiseFloorDb), c.expectedDb) << c.what;
}

// 4.2 dB is 0.3 from the decided 4.5 and stays, 3.8 is 0.7 away and is replaced. 12.4 stays even
// though a fresh decision stops at 12.
TEST (InputAutoDecision, TheCurrentGainStaysWithin0_6DecibelsOfTheDecisionUnclamped)
{
    const auto moderate = VoicedStatistics {}.stats();                                  // decides 4.5 dB
    const auto quiet = VoicedStatistics { -40.0f, 2.0f, -30.0f, 2.0f, -25.0f }.stats(); // decides +12 dB
    const struct
    {
        const AutoPassStats& stats;
        float currentDb, expectedDb;
    } cases[] = {
        { moderate, 4.2f, 4.2f },
        { moderate, 5.0f, 5.0f },
        { moderate, 3.8f, 4.5f },
        { moderate, 0.0f, 4.5f },
        { quiet, 12.4f, 12.4f },
        { quiet, 12.7f, 12.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (InputAutoDecision::gainToWrite (c.stats, unmeasuredFloor, c.currentDb), c.expectedDb) << "current " << c.currentDb;
}

TEST (InputAutoDecision, TheScopeShowsTheGainOverItsRange)
{
    EXPECT_FLOAT_EQ (InputAutoDecision::scopeAmount (-12.0f), 0.0f);
    EXPECT_FLOAT_EQ (InputAutoDecision::scopeAmount (0.0f), 0.5f);
    // The range runs from -12 to +12 dB, so 4.5 dB sits at (4.5 + 12) / 24.
    EXPECT_FLOAT_EQ (InputAutoDecision::scopeAmount (4.5f), 16.5f / 24.0f);
    EXPECT_FLOAT_EQ (InputAutoDecision::scopeAmount (12.4f), 1.0f) << "a held gain outside the range";
}
