/*
 * Drives LevelBarsComponent tick by tick with fixed time steps and compares the bar, its peak
 * marker and its glow with values worked out by hand. Levels go in as linear peaks and are read
 * back in dB, where 1.0 is 0 dB and silence is the floor at -60. Most tests first settle a bar and
 * then change the level, since what a tick does depends on the state left by the one before. The
 * environment tests set their variables after the component is built and before its first tick.
 */
#include <gtest/gtest.h>

#include "ui/displays/MeterFixture.h"

#include <cmath>
#include <limits>

namespace
{
// The expected decibels and held tick counts below are worked out for this step, so changing it
// means working them out again.
constexpr float dt = 0.033f;

struct BarsFixture
{
    // Declared before the bars, so it is in place when they are built and goes only after them.
    DefaultMeterSwitches switches;
    LevelBarsComponent bars;

    const LevelBarsComponent::ChannelState& left() const { return bars.getChannel (0); }
    const LevelBarsComponent::ChannelState& right() const { return bars.getChannel (1); }

    /** Ticks the left bar with a peak until it has settled there. */
    void settleAt (float peak)
    {
        // 400 ticks are 13.2 s, enough for the slowest release tested, 1 s, and for a marker
        // falling 60 dB at 8 dB/s after its hold.
        for (int i = 0; i < 400; ++i)
            bars.setLevelsWithDt (dt, peak, 0.0f);
    }
};
} // namespace

TEST (LevelBars, TheBarRisesWithItsAttackAndFallsWithItsRelease)
{
    BarsFixture f;
    // The distance to 0 dB shrinks by exp (-33 / 15) = 0.1108 a tick: -60 becomes -6.648, then
    // -0.737, then -0.082.
    const float rising[] = { -6.648f, -0.737f, -0.082f };
    for (const auto expected : rising)
    {
        f.bars.setLevelsWithDt (dt, 1.0f, 0.0f);
        EXPECT_NEAR (f.left().barDb, expected, 0.001f);
    }
    EXPECT_EQ (f.right().barDb, LevelBarsComponent::floorDb) << "a one-channel bus leaves the right bar down";

    f.settleAt (1.0f);
    f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
    // One release tick leaves exp (-33 / 160) = 0.8136 of the 60 dB above the floor: -60 + 48.82 =
    // -11.18.
    EXPECT_NEAR (f.left().barDb, -11.18f, 0.01f);
}

TEST (LevelBars, TheMarkerHoldsThenFallsButNeverBelowTheBar)
{
    BarsFixture f;
    f.settleAt (1.0f);
    ASSERT_NEAR (f.left().peakDb, 0.0f, 1.0e-4f);
    int heldTicks = 0;
    // The bound ends the loop with a failed count if the marker never falls.
    for (; heldTicks < 100; ++heldTicks)
    {
        f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
        if (f.left().peakDb < -1.0e-4f)
            break;
    }
    // 19 ticks use up 627 ms; the 20th passes 650 and already falls for its full 33 ms, 8 x 0.033
    // = 0.264 dB.
    EXPECT_EQ (heldTicks, 19) << "650 ms at 33 ms ticks";
    EXPECT_NEAR (f.left().peakDb, -0.264f, 1.0e-3f) << "8 dB/s";
    // 300 ticks at 0.264 dB are about 79 dB, so the marker has time to reach the floor and meet
    // the bar there.
    for (int i = 0; i < 300; ++i)
    {
        const auto before = f.left().peakDb;
        f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
        EXPECT_GE (f.left().peakDb, f.left().barDb);
        EXPECT_GE (f.left().peakDb, before - 0.264f - 1.0e-4f);
    }

    // A lower peak during the hold leaves the hold running; one that reaches the marker starts it again.
    f.settleAt (0.5f);
    f.bars.setLevelsWithDt (dt, 0.01f, 0.0f);
    const auto holdAfterDrop = f.left().holdRemainingMs;
    // The marker stands at about -6 dB: 0.25 is -12 dB and leaves the hold counting down, while
    // 4.0 lies above it and restarts the full 650 ms.
    f.bars.setLevelsWithDt (dt, 0.25f, 0.0f);
    EXPECT_NEAR (f.left().holdRemainingMs, holdAfterDrop - 33.0f, 0.01f);
    f.bars.setLevelsWithDt (dt, 4.0f, 0.0f);
    EXPECT_EQ (f.left().holdRemainingMs, 650.0f);
}

TEST (LevelBars, TheGlowFollowsTheBarMoreSlowly)
{
    BarsFixture f;
    f.bars.setLevelsWithDt (dt, 1.0f, 0.0f);
    // The glow heads for the bar's new -6.648, not for the level: with 0.08 s it covers 0.338 of
    // the 53.35 dB, about 18.03.
    EXPECT_NEAR (f.left().glowDb, -41.97f, 0.01f);
    f.settleAt (1.0f);
    f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
    const auto expected = f.left().barDb + (0.0f - f.left().barDb) * std::exp (-dt / 0.25f);
    EXPECT_NEAR (f.left().glowDb, expected, 0.01f) << "falling with 0.25 s";
}

TEST (LevelBars, InputsOutsideTheScaleAndTicksThatAreNotPositive)
{
    {
        BarsFixture f;
        f.settleAt (4.0f);
        EXPECT_EQ (f.left().barDb, LevelBarsComponent::ceilingDb) << "+12 dB is shown at +6";
        EXPECT_EQ (f.left().peakDb, LevelBarsComponent::ceilingDb);
    }
    // Infinity counts as silence here, not as the ceiling.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f })
    {
        BarsFixture f;
        f.settleAt (bad);
        EXPECT_EQ (f.left().barDb, LevelBarsComponent::floorDb) << bad;
        EXPECT_EQ (f.left().glowDb, LevelBarsComponent::floorDb) << bad;
    }
    for (const auto badTick : { 0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        BarsFixture f, reference;
        f.bars.setLevelsWithDt (badTick, 1.0f, 0.5f);
        // Both sides should do the same arithmetic, so they are compared exactly.
        reference.bars.setLevelsWithDt (1.0f / 30.0f, 1.0f, 0.5f);
        EXPECT_EQ (f.left(), reference.left()) << badTick << ": a thirtieth of a second";
        EXPECT_EQ (f.right(), reference.right()) << badTick;
    }
}

TEST (LevelBars, AttackAndReleaseComeFromTheEnvironmentWithinLimits)
{
    const struct
    {
        std::optional<juce::String> attack, release;
        float attackSeconds, releaseSeconds;
    } cases[] = {
        { {}, {}, 0.015f, 0.16f },
        { "1", "5", 0.002f, 0.01f },
        { "1000", "5000", 0.25f, 1.0f },
        { "0", "-3", 0.015f, 0.16f },
        { "40", "300", 0.04f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attack.value_or ("unset") + " / " + c.release.value_or ("unset"));
        BarsFixture f;
        const ScopedEnvironment attack ("CV_METER_BAR_ATTACK_MS", c.attack), release ("CV_METER_BAR_RELEASE_MS", c.release);
        f.bars.setLevelsWithDt (dt, 1.0f, 0.0f);
        EXPECT_NEAR (f.left().barDb, -60.0f * std::exp (-dt / c.attackSeconds), 1.0e-3f);
        f.settleAt (1.0f);
        f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
        EXPECT_NEAR (f.left().barDb, -60.0f + 60.0f * std::exp (-dt / c.releaseSeconds), 1.0e-3f);
    }
}

TEST (LevelBars, TheMarkerHoldReadsTheMetersHoldVariables)
{
    const struct
    {
        std::optional<juce::String> holdMs, holdSec;
        // Zero milliseconds count as unset and give the usual 19 ticks, but zero seconds mean no
        // hold. With both set the milliseconds win: 100 ms lasts three ticks, 99 ms, and ends in
        // the fourth.
        int heldTicks;
    } cases[] = { { "0", {}, 19 }, { {}, "0", 0 }, { "100", "2", 3 } };
    for (const auto& c : cases)
    {
        BarsFixture f;
        const ScopedEnvironment holdMs ("CV_METER_PEAK_HOLD_MS", c.holdMs), holdSec ("CV_METER_PEAK_HOLD_SEC", c.holdSec);
        f.settleAt (1.0f);
        int held = 0;
        for (; held < 100; ++held)
        {
            f.bars.setLevelsWithDt (dt, 0.0f, 0.0f);
            if (f.left().peakDb < -1.0e-4f)
                break;
        }
        EXPECT_EQ (held, c.heldTicks) << c.holdMs.value_or ("unset") << " / " << c.holdSec.value_or ("unset");
    }
}
