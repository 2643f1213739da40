/*
 * Pins the delays, buffer sizes and starting values that prepareCleanup gives the cleanup tools at
 * 48 and 44.1 kHz. It then prepares one core repeatedly, to show that equal settings reuse the
 * memory and that a change to mono shrinks the buffers.
 */
#include "dsp/engine/DspEngineCore.h"

#include <gtest/gtest.h>

namespace
{
// The label tells the buffers apart in a failure message, as the checks inside this helper report
// the same lines for each of them.
void expectShape (const juce::AudioBuffer<float>& buffer, int channels, int samples, const char* what)
{
    EXPECT_EQ (buffer.getNumChannels(), channels) << what;
    EXPECT_EQ (buffer.getNumSamples(), samples) << what;
}
} // namespace

TEST (CleanupPreparation, LatenciesAndSizesAtCommonRates)
{
    struct Case
    {
        double rate;
        int denoise;
        int segment;
        int gate;
        int debreath;
        int frame;
        int history;
        int lane;
    };
    // Most sizes are times cut down to whole samples: 25 ms is 1200 at 48 kHz and 1102 (from
    // 1102.5) at 44.1 kHz, 3 ms is 144 and 132 (from 132.3). The history length of 400 does not
    // change with the rate.
    const Case cases[] = {
        { 48000.0, 1200, 2879, 144, 7200, 480, 400, 11032 },
        { 44100.0, 1102, 2645, 132, 6615, 441, 400, 10310 },
    };

    for (const auto& c : cases)
    {
        DspEngineCore core;
        core.prepareCleanup (c.rate, 512, 2);

        EXPECT_EQ (core.proDenoise.latencySamples, c.denoise) << c.rate;
        EXPECT_EQ (core.proDenoise.segmentLength, c.segment) << c.rate;
        EXPECT_EQ (core.proGate.maxLookahead, c.gate) << c.rate;
        EXPECT_EQ (core.proGate.lookahead, c.gate) << c.rate;
        EXPECT_EQ (core.proDeBreath.lookahead, c.debreath) << c.rate;
        EXPECT_EQ (core.proDeBreath.historyInterval, c.frame) << c.rate;
        EXPECT_EQ (core.proDeBreath.historyLength, c.history) << c.rate;

        for (const auto& lane : core.cleanupStage.cleanDeltaLanes)
        {
            EXPECT_EQ ((int) lane.rings[0].size(), c.lane) << c.rate;
            EXPECT_EQ ((int) lane.rings[1].size(), c.lane) << c.rate;
        }

        // These delay buffers hold one sample more than their delay, for example 1201 for 1200.
        // The de-room ring has the same size at both rates, and the two stage buffers follow the
        // block size of 512.
        expectShape (core.proDenoise.delayBuffer, 2, c.denoise + 1, "de-noise delay");
        expectShape (core.proGate.delayBuffer, 2, c.gate + 1, "gate delay");
        expectShape (core.proDeBreath.delayBuffer, 2, c.debreath + 1, "de-breath delay");
        expectShape (core.proDeroom.delayRing, 2, 2049, "de-room delay");
        expectShape (core.cleanupStage.deltaBus, 2, 512, "delta bus");
        expectShape (core.cleanupStage.dryBuffer, 2, 512, "dry buffer");
        // The cast cuts fractions off: 0.035 x 44100 = 1543.5 gives 1543.
        EXPECT_EQ (core.proDeroom.peakHoldSamples, (int) (0.035 * c.rate));
        EXPECT_EQ (core.proDeclick.latchLimit, (int) (0.02 * c.rate));
        EXPECT_FLOAT_EQ (core.proDeclick.clickSensitivity.getCurrentValue(), 0.5f);
        EXPECT_FLOAT_EQ (core.proDeroom.tailMs.getCurrentValue(), 200.0f);
        EXPECT_FLOAT_EQ (core.proGate.effectiveThresholdDb, -60.0f);
    }
}

TEST (CleanupPreparation, PreparingAgainKeepsTheAllocationsAndAMonoChainHasOneChannel)
{
    DspEngineCore core;
    core.prepareCleanup (48000.0, 512, 2);
    // These addresses are only compared, not read through, after the next preparation. Equal
    // addresses show that the lane, the bus and the delay were not allocated anew.
    const auto* lane = core.cleanupStage.cleanDeltaLanes[2].rings[1].data();
    const auto* bus = core.cleanupStage.deltaBus.getReadPointer (1);
    const auto* delay = core.proDenoise.delayBuffer.getReadPointer (0);

    core.prepareCleanup (48000.0, 512, 2);
    EXPECT_EQ (core.cleanupStage.cleanDeltaLanes[2].rings[1].data(), lane);
    EXPECT_EQ (core.cleanupStage.deltaBus.getReadPointer (1), bus);
    EXPECT_EQ (core.proDenoise.delayBuffer.getReadPointer (0), delay);

    core.prepareCleanup (48000.0, 512, 1);
    // 3 ms at 48 kHz is 144 samples, plus one.
    expectShape (core.proGate.delayBuffer, 1, 145, "gate delay");
    expectShape (core.cleanupStage.deltaBus, 1, 512, "delta bus");
    EXPECT_EQ (core.proDeclick.numChannels, 1);
    EXPECT_EQ (core.proDeclick.slopeEnv[7], 1.0e-6f); // every channel slot is initialised
    EXPECT_EQ (core.proDeroom.delayRing.getNumChannels(), 1);
}
