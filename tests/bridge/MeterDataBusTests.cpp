/*
 * Checks which readings of the meter bus fall back to idle when playback is prepared, which
 * survive, and how repaired clicks add up between two collections.
 */
#include <gtest/gtest.h>

#include "bridge/MeterDataBus.h"

TEST (MeterDataBus, PreparationIdlesTheReadingsButKeepsAnalysisResults)
{
    MeterDataBus bus;
    // The values set here differ from the idle ones expected below, so a reading that the reset
    // passes over would show.
    bus.dynInputDb = -12.0f;
    bus.limiterReductionDb = -3.0f;
    bus.cleanGateThresholdDb = -50.0f;
    bus.tuningTargetNote = 64.0f;
    bus.breathRegionCount = 17;
    bus.breathFirstRegionStart = 4800;
    bus.detectedKey = 5;
    bus.keyStable = true;
    bus.cleanLevelReading = 12.0f;
    bus.addRepairedClicks (3);

    bus.resetForPreparation();

    EXPECT_EQ (bus.dynInputDb.load(), -100.0f);
    EXPECT_EQ (bus.limiterReductionDb.load(), 0.0f);
    EXPECT_EQ (bus.cleanGateThresholdDb.load(), -80.0f);
    EXPECT_EQ (bus.tuningTargetNote.load(), -1.0f);
    EXPECT_EQ (bus.collectClickCount(), 0);

    // Results of an analysis describe the recording and not the current playback, so a new
    // preparation must leave them.
    EXPECT_EQ (bus.breathRegionCount.load(), 17);
    EXPECT_EQ (bus.breathFirstRegionStart.load(), 4800);
    EXPECT_EQ (bus.detectedKey.load(), 5);
    EXPECT_TRUE (bus.keyStable.load());
    EXPECT_EQ (bus.cleanLevelReading.load(), 12.0f);
}

TEST (MeterDataBus, ClickCounterAddsUntilCollected)
{
    MeterDataBus bus;
    bus.addRepairedClicks (2);
    bus.addRepairedClicks (0);
    bus.addRepairedClicks (5);
    EXPECT_EQ (bus.collectClickCount(), 7);
    // Collecting also empties the counter: 2 + 0 + 5 gives 7 once, then 0.
    EXPECT_EQ (bus.collectClickCount(), 0);
}
