/*
 * These tests follow the dynamics readings from the view through smoothing into the four history
 * rings. A test sets the view, runs frames by the clock, and reads the smoothed values, the rings
 * and the write index. Each frame that runs writes one entry per ring and moves the index on by
 * one, modulo 256. No frame runs during the boot, the settle or in safe mode, so nothing may
 * change then.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <algorithm>
#include <cmath>

namespace
{
using Ring = ScopeDynamicsHistory::Ring;

/** The entries of the four rings written by the latest frame: peak stage, level stage, total, level. */
std::array<float, 4> newestEntries (const ScopeDynamicsHistory& d)
{
    // The index names the slot to be written next, so the newest entry is one behind it. Adding
    // 255 instead of subtracting 1 keeps the sum from going negative: index 0 gives slot 255.
    const auto at = (size_t) ((d.dynamicsHistoryIndex + 255) % 256);
    return { d.dynamicsHistory[Ring::peakRing][at], d.dynamicsHistory[Ring::levelGrRing][at], d.dynamicsHistory[Ring::totalRing][at],
             d.dynamicsHistory[Ring::levelRing][at] };
}

bool allZero (const ScopeDynamicsHistory& d)
{
    return std::all_of (d.dynamicsHistory.begin(), d.dynamicsHistory.end(), [] (const auto& ring)
                        { return std::all_of (ring.begin(), ring.end(), [] (float v)
                                              { return v == 0.0f; }); });
}
} // namespace

TEST (ScopeDynamicsHistory, IsBuiltWithTheViewsConstructionValues)
{
    const ScopeSwitches switches;
    const ManualUiClock clock;
    const ScopePanel scope;
    const auto& d = scope.getDynamicsHistory();
    const auto& v = d.dynamicsView;
    EXPECT_FALSE (v.dynLive);
    EXPECT_EQ (v.peakGrDb + v.levelGrDb + v.totalGrDb + v.peakAmount + v.levelAmount, 0.0f);
    EXPECT_EQ (v.dynLevelDb, -100.0f);
    EXPECT_EQ (v.peakThresholdDb, -18.0f);
    EXPECT_EQ (v.peakRatio, 4.0f);
    EXPECT_EQ (v.peakKneeDb, 2.0f);
    EXPECT_EQ (v.levelThresholdDb, -20.0f);
    EXPECT_EQ (v.levelRatio, 2.5f);
    EXPECT_EQ (v.levelKneeDb, 10.0f);
    EXPECT_EQ (d.dynLevelDbSmooth, -100.0f);
    EXPECT_EQ (d.dynamicsHistoryIndex, 0);
}

TEST (ScopeDynamicsHistory, SmoothsTheReductionsAtTenAndTheLevelAtEighteenPerSecond)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    auto& d = s.scope.getDynamicsHistory();
    // In order: live, peak, level and total reduction, level in dB, peak and level amount. The
    // thresholds, ratios and knees left out take their defaults.
    d.dynamicsView = { true, 6.0f, 3.0f, 9.0f, -20.0f, 0.5f, 0.5f };
    // The first frame steps 1/30 s; the next ones the time since the last.
    struct Step
    {
        double t, dt;
    };
    float peak = 0.0f, level = 0.0f, total = 0.0f, levelDb = -100.0f;
    // The last step is 0.48 s long but counts as 1/15 s, which caps how far one frame can move a
    // value. On the first step the reductions cover 1 - exp(-1/3) = 0.283 of their way, so the
    // peak goes from 0 to 1.70 dB, while the level covers 1 - exp(-0.6) = 0.451 and goes from -100
    // to about -63.9 dB.
    for (const auto& step : { Step { 0.0, 1.0 / 30.0 }, Step { 0.02, 0.02 }, Step { 0.5, 1.0 / 15.0 } })
    {
        s.frameAt (step.t);
        const auto a10 = (float) (1.0 - std::exp (-10.0 * step.dt));
        const auto a18 = (float) (1.0 - std::exp (-18.0 * step.dt));
        peak += (6.0f - peak) * a10;
        level += (3.0f - level) * a10;
        total += (9.0f - total) * a10;
        levelDb += (-20.0f - levelDb) * a18;
        EXPECT_NEAR (d.dynPeakGrSmooth, peak, 1e-5) << step.t;
        EXPECT_NEAR (d.dynLevelGrSmooth, level, 1e-5) << step.t;
        EXPECT_NEAR (d.dynTotalGrSmooth, total, 1e-5) << step.t;
        EXPECT_NEAR (d.dynLevelDbSmooth, levelDb, 1e-4) << step.t;
    }
}

TEST (ScopeDynamicsHistory, WritesTheNormalisedStagesTotalAndLevelAtTheIndexWrappingAt256)
{
    struct Case
    {
        const char* name;
        ScopeDynamicsHistory::View view;
        std::array<float, 4> entries; // peak stage, level stage, total, level
    };
    // Reductions are divided by 24 dB and the level maps -60..0 dBFS onto 0..1: 6 dB gives 0.25
    // and -30 dBFS gives (-30 + 60) / 60 = 0.5. A level of -80 is held at 0 and does not go
    // negative.
    const Case cases[] = {
        { "mid values", { true, 6.0f, 12.0f, 18.0f, -30.0f, 0.5f, 0.5f }, { 0.25f, 0.5f, 0.75f, 0.5f } },
        { "full scale", { true, 24.0f, 24.0f, 24.0f, 0.0f, 0.5f, 0.5f }, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "level at -60 dBFS and below", { true, 0.0f, 0.0f, 0.0f, -80.0f, 0.5f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "not live: zeros", { false, 6.0f, 12.0f, 18.0f, -30.0f, 0.5f, 0.5f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeFrames s;
        auto& d = s.scope.getDynamicsHistory();
        d.dynamicsView = { true, 3.0f, 3.0f, 3.0f, -40.0f, 0.5f, 0.5f }; // something in the rings first
        s.framesFrom (0.0, 2.0);
        d.dynamicsView = c.view;
        s.framesFrom (2.016, 7.0); // settled, and more than 256 frames since the change
        const auto frames = s.scope.getFramesRun();
        ASSERT_GT (frames, 256);
        // The index keeps counting in the case that isn't live as well, so zeros are written there
        // and the ring does not merely stop.
        EXPECT_EQ (d.dynamicsHistoryIndex, frames % 256) << c.name;
        const auto entries = newestEntries (d);
        for (size_t ring = 0; ring < 4; ++ring)
            EXPECT_NEAR (entries[ring], c.entries[ring], 1e-5) << c.name << ", ring " << ring;
        // More than 256 frames have overwritten each slot, so a value left from the first two
        // seconds would mean that a frame skipped its write.
        if (! c.view.dynLive)
        {
            EXPECT_TRUE (allZero (d)) << c.name << ": every entry of the last 256 frames is 0";
        }
    }
}

TEST (ScopeDynamicsHistory, RecordsNothingDuringTheBootTheSettleOrInSafeMode)
{
    struct Case
    {
        const char* name;
        const char* safeMode;
        const char* screenBoot;
    };
    for (const auto& c : { Case { "boot, then settle", nullptr, nullptr }, Case { "settle without a boot", nullptr, "0" }, Case { "safe mode", "1", nullptr } })
    {
        ScopeSwitches switches;
        // Both variables are set before the scope is built, and restored only after it is gone,
        // because locals are destroyed in reverse order.
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", c.safeMode == nullptr ? std::nullopt : std::optional<juce::String> (c.safeMode));
        const ScopedEnvironment screenBoot ("CV_SCREEN_BOOT", c.screenBoot == nullptr ? std::nullopt : std::optional<juce::String> (c.screenBoot));
        ScopeInEditor s;
        auto& d = s.scope.getDynamicsHistory();
        d.dynamicsView = { true, 6.0f, 12.0f, 18.0f, -30.0f, 0.5f, 0.5f };
        // The last tick falls at 1488 ms, still within the settle. Safe mode has no such end, so
        // it is watched for longer.
        const auto lastMs = c.safeMode != nullptr ? 4000.0 : 1490.0;
        for (double ms = 16.0; ms <= lastMs; ms += 16.0)
            s.tickAt (ms);
        EXPECT_EQ (s.scope.getFramesRun(), 0) << c.name;
        EXPECT_EQ (d.dynamicsHistoryIndex, 0) << c.name;
        // The smoother's time and values must be untouched too, not just the rings: a smoother
        // that ran unseen would start the history from a part-risen value.
        EXPECT_EQ (d.dynLastTime, 0.0) << c.name;
        EXPECT_EQ (d.dynPeakGrSmooth, 0.0f) << c.name;
        EXPECT_EQ (d.dynamicsPeakHolds[0].value, 0.0f) << c.name;
        EXPECT_TRUE (allZero (d)) << c.name;
    }
}
