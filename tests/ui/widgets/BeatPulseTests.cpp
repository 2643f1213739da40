/*
 * Checks how a beat's phase is carried on from a timed snapshot and how the pulse is smoothed from
 * tick to tick. Each call of follow stands for one tick: it asks the given source for a snapshot
 * and moves the pulse part of the way toward the raw value. The manual clock stands still, so age
 * comes from the snapshot's capture time alone.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/widgets/BeatPulse.h"

#include <cmath>

namespace
{
BeatPulse::Snapshot playingAt (juce::uint32 capturedAt, double ppq = 4.0)
{
    return { 120.0, ppq, true, capturedAt };
}
} // namespace

TEST (BeatPulse, AtTwoBeatsASecondThePhaseRunsOnFromTheSnapshotAndThePulseDiesAwayThroughIt)
{
    // ppq position + tempo / 60 x age; the raw pulse is exp(-3.5 x phase).
    const struct
    {
        // For 7.75 at 100 ms: 120 / 60 x 0.1 s adds 0.2 beats, giving 7.95 and so a phase of 0.95.
        double ppq;
        juce::uint32 ageMs;
        double phase;
    } cases[] { { 4.0, 0, 0.0 }, { 4.0, 100, 0.2 }, { 4.0, 249, 0.498 }, { 7.75, 100, 0.95 }, { 2.5, 200, 0.9 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ppq) + " + " + juce::String (c.ageMs) + " ms");
        EXPECT_NEAR (BeatPulse::phaseAt (playingAt (5000 - c.ageMs, c.ppq), 5000), c.phase, 1.0e-9);

        ManualUiClock clock (5000.0);
        BeatPulse beat;
        beat.follow ([&]
                     { return playingAt (5000 - c.ageMs, c.ppq); });
        EXPECT_TRUE (beat.isValid());
        EXPECT_NEAR (beat.getPhase(), c.phase, 1.0e-9);
        EXPECT_NEAR (beat.getPulse(), 0.65 * std::exp (-3.5 * c.phase), 1.0e-6) << "from rest, 0.65 of the way up";
    }
}

TEST (BeatPulse, ThePulseRisesByPointSixFiveAndFallsByPointTwoTwoOfTheWayPerTick)
{
    ManualUiClock clock (5000.0);
    BeatPulse beat;
    const auto onTheBeat = [&]
    { return playingAt (clock.millisecondCounter()); };
    float expected = 0.0f;
    for (int tick = 0; tick < 3; ++tick)
    {
        beat.follow (onTheBeat);
        // The snapshot is captured at the present moment on a whole beat, so the raw pulse stays 1
        // and the steps give 0.65, 0.8775 and 0.957.
        expected += 0.65f * (1.0f - expected);
        EXPECT_FLOAT_EQ (beat.getPulse(), expected) << "rising, tick " << tick;
    }

    // Three quarters through the beat the raw pulse is exp(-2.625), below the smoothed one: it falls.
    const auto late = [&]
    { return playingAt (clock.millisecondCounter(), 4.75); };
    beat.follow (late);
    const auto raw = (float) std::exp (-3.5 * 0.75);
    // The raw pulse is about 0.072, so the smoothed one drops from 0.957 to about 0.762.
    expected += 0.22f * (raw - expected);
    EXPECT_FLOAT_EQ (beat.getPulse(), expected);

    // Without a beat it falls toward 0 and the phase reads 0.
    beat.follow (nullptr);
    expected -= 0.22f * expected;
    EXPECT_FLOAT_EQ (beat.getPulse(), expected);
    EXPECT_FALSE (beat.isValid());
    EXPECT_EQ (beat.getPhase(), 0.0);
}
