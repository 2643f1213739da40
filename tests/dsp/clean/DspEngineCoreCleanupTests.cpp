/*
 * Runs noise, tones and ramps through the cleanup stage of DspEngineCore in 256-sample chunks and
 * checks what comes out, what the delta bus holds and what the statistics report. The central
 * check rebuilds the delayed input from output plus delta bus, so anything a tool removes has to
 * arrive on the bus at the same sample as the output it belongs to. processClean works in place
 * and returns true when the audition has replaced the chunk. The stage has to be prepared and
 * given its mode before the first chunk, and gate, filter and delay state carries over from one
 * chunk to the next, so tests often run many chunks before they judge one.
 */
#include "dsp/engine/DspEngineCore.h"
#include "support/DenoiseFixture.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
// The length the stage is prepared for. largestDeltaError reads this many samples from each chunk,
// so it works for chunks of exactly this length.
constexpr int cleanupBlock = 256;

// GoogleTest builds a new fixture for each test, so neither the core's state nor the position in
// the random sequence leaks between tests; the fixed seed gives the same noise on each run.
struct CleanStage : ::testing::Test
{
    DspEngineCore core;
    juce::Random random { 7 };

    void SetUp() override
    {
        core.prepareCleanup (rate, cleanupBlock, 2);
        core.setUpForMode (false);
    }

    // Turns on Clean as well as the gate, because with Clean off the stage passes the chunk
    // untouched whatever the tool flags say. The last argument is the release in milliseconds,
    // which decides how many chunks a test needs before the gate has closed.
    void enableGate (float amount, bool automatic)
    {
        core.cleanEnabled = true;
        core.gateEnabled = true;
        core.proGate.setParameters (amount, automatic, 5.0f, 100.0f);
    }

    /** Noise that alternates between a loud and a quiet stretch every few blocks, so the gate keeps moving. */
    juce::AudioBuffer<float> nextChunk (int index, int numSamples = cleanupBlock)
    {
        // Chunks 0 to 5 are loud, 6 to 11 quiet, 12 to 17 loud again: at 256 samples and 48 kHz
        // the level changes every 32 ms.
        const auto amplitude = (index / 6) % 2 == 0 ? 0.3f : 0.0005f;
        return Signals::noise (random, 2, numSamples, amplitude);
    }

    /** Runs chunks and checks that output + delta bus equals the input delayed by `latency`, sample by sample. The
        de-click comes first and its own output + delta is not the input (its crossover is an all-pass, and a repair
        hands on what it took out unfiltered): with it on, the reference is what a de-click of its own makes of the
        input, and `latency` counts the tools after it. */
    float largestDeltaError (int numChunks, int latency)
    {
        // Keeps the whole input since the call began, because the expected sample may lie many
        // chunks back: a latency of 10592 samples is more than 41 chunks.
        std::vector<std::vector<float>> input (2);
        ZuvovIvez::ProDeclick declickAlone;
        declickAlone.prepare (rate, 2);
        juce::AudioBuffer<float> declickAloneBus (2, cleanupBlock);
        declickAlone.deltaBus = &declickAloneBus;
        float largest = 0.0f;

        for (int n = 0; n < numChunks; ++n)
        {
            auto chunk = nextChunk (n);
            const auto offset = (int) input[0].size();
            auto reference = chunk;

            if (core.declickEnabled)
            {
                declickAloneBus.clear();
                declickAlone.process (reference);
                for (int c = 0; c < 2; ++c)
                    reference.addFrom (c, 0, declickAloneBus, c, 0, cleanupBlock);
            }

            for (int c = 0; c < 2; ++c)
                input[(size_t) c].insert (input[(size_t) c].end(), reference.getReadPointer (c), reference.getReadPointer (c) + cleanupBlock);

            // False means the chunk still carries the cleaned signal; an audition would have
            // overwritten it with the delta and the sum below would mean nothing.
            EXPECT_FALSE (core.processClean (chunk));

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < cleanupBlock; ++i)
                {
                    // With a latency of 144, samples 0 to 143 of the first chunk must sum to zero
                    // and sample 144 to the first input sample. This presumes a stage whose delay
                    // lines start empty.
                    const auto source = offset + i - latency;
                    const auto expected = source >= 0 ? input[(size_t) c][(size_t) source] : 0.0f;
                    const auto sum = chunk.getSample (c, i) + core.cleanupStage.deltaBus.getSample (c, i);
                    largest = std::max (largest, std::abs (sum - expected));
                }
        }

        return largest;
    }
};
} // namespace

TEST_F (CleanStage, WithCleanOffTheChunkPassesUntouched)
{
    auto chunk = Signals::noise (random, 2, cleanupBlock, 0.5f);
    const auto original = chunk;

    EXPECT_FALSE (core.processClean (chunk));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < cleanupBlock; ++i)
            ASSERT_EQ (chunk.getSample (c, i), original.getSample (c, i));

    // The statistics stay at their resting values although the chunk holds loud noise: the level
    // reads -100 dB because it is not measured while Clean is off. The -1 entries mean no value,
    // since 0 would be a real count.
    const auto& stats = core.cleanupStage.stats;
    EXPECT_EQ (stats.inputLevelDb, -100.0f);
    EXPECT_EQ (stats.gateGain, 0.0f);
    EXPECT_EQ (stats.gateThresholdDb, -60.0f);
    EXPECT_EQ (stats.debreathPosition, -1);
    EXPECT_EQ (stats.breathVerifiedCount, -1);
}

TEST_F (CleanStage, AuditionIsSilentWhenThereIsNothingToHear)
{
    struct Case
    {
        const char* what;
        bool cleanOn;
        bool gateOn;
        int chunkLength;
    };
    // In the last case the chunk has 512 samples and the bus 256, so there is no delta for its
    // second half. The whole chunk must fall silent, and the call still reports an audition.
    const Case cases[] = {
        { "Clean off", false, false, cleanupBlock },
        { "no tool active", true, false, cleanupBlock },
        { "delta bus shorter than the chunk", true, true, 2 * cleanupBlock },
    };

    for (const auto& c : cases)
    {
        core.cleanEnabled = c.cleanOn;
        core.gateEnabled = c.gateOn;
        core.cleanDelta = true;
        auto chunk = Signals::noise (random, 2, c.chunkLength, 0.5f);

        EXPECT_TRUE (core.processClean (chunk)) << c.what;
        EXPECT_EQ (chunk.getMagnitude (0, c.chunkLength), 0.0f) << c.what; // every channel
    }
}

TEST_F (CleanStage, AuditionPlaysWhatTheGateRemoves)
{
    enableGate (1.0f, false);
    core.cleanDelta = true;

    for (int n = 0; n < 40; ++n)
    {
        auto chunk = Signals::noise (random, 2, cleanupBlock, 0.001f); // far below the -25 dB threshold
        ASSERT_TRUE (core.processClean (chunk));

        // Judged on the last chunk, after some 213 ms, because the gate needs its release time to
        // close. Noise with a peak of 0.001 has an RMS of about 0.001 / sqrt (3) = 0.00058, so
        // 0.0005 asks for roughly 86 % of it on the bus.
        if (n == 39)
        {
            EXPECT_GT (chunk.getRMSLevel (0, 0, cleanupBlock), 0.0005f); // nearly all of it is removed
        }
    }
}

TEST_F (CleanStage, GateAtFullAmountClosesToItsFloorBelowMinus25Decibels)
{
    enableGate (1.0f, false);
    auto quiet = Signals::noise (random, 2, cleanupBlock, 0.003f); // about -55 dB RMS

    for (int n = 0; n < 400; ++n) // about 2 s: the 100 ms release has long reached the floor
    {
        auto chunk = quiet;
        core.processClean (chunk);
    }

    // Both values are smoothed, so they are compared after the long run above, when they have
    // arrived at their targets.
    EXPECT_FLOAT_EQ (core.proGate.thresholdDb.getCurrentValue(), -25.0f);
    EXPECT_FLOAT_EQ (core.proGate.floorGainDb.getCurrentValue(), -80.0f);
    EXPECT_NEAR (core.proGate.gainDb, -80.0f, 0.5f);

    // Loud noise for 320 ms, at about -6 dB RMS, must open the gate again from its floor.
    for (int n = 0; n < 60; ++n)
    {
        auto chunk = Signals::noise (random, 2, cleanupBlock, 0.9f);
        core.processClean (chunk);
    }

    EXPECT_GT (core.proGate.gainDb, -0.5f);
}

TEST_F (CleanStage, AutomaticThresholdNeverRisesAboveMinus28Decibels)
{
    enableGate (1.0f, true);
    // Starts below any real threshold, so the lower bound of -70 dB at the end also fails if no
    // plausible threshold was ever seen.
    float highest = -1000.0f;

    for (int n = 0; n < 400; ++n)
    {
        auto chunk = nextChunk (n);
        core.processClean (chunk);
        highest = std::max (highest, core.proGate.effectiveThresholdDb);
    }

    EXPECT_LE (highest, -28.0f);
    EXPECT_GE (highest, -70.0f);
}

TEST_F (CleanStage, OutputPlusDeltaIsTheDelayedInput)
{
    enableGate (0.8f, true);
    EXPECT_LE (largestDeltaError (60, 144), 1.0e-6f); // POST: 3 ms lookahead

    // Each call of largestDeltaError begins with an empty input record, so the stage is prepared
    // again before each further run.
    core.setUpForMode (true);
    core.proGate.writeIndex = 0;
    core.prepareCleanup (rate, cleanupBlock, 2);
    core.setUpForMode (true);
    enableGate (0.8f, false);
    EXPECT_LE (largestDeltaError (60, 0), 1.0e-6f); // LIVE: no lookahead

    // Every tool on: the bus stays aligned through all four lanes.
    core.prepareCleanup (rate, cleanupBlock, 2);
    core.setUpForMode (false);
    enableGate (0.8f, true);
    core.declickEnabled = core.denoiseEnabled = core.debreathEnabled = core.deroomEnabled = true;
    // The latencies add up to 10592 samples; 120 chunks are 30720, which leaves about 20000
    // samples compared with real input instead of leading zeros. The de-click's own delay is
    // missing from the sum because the reference already contains it.
    EXPECT_LE (largestDeltaError (120, 1200 + 7200 + 2048 + 144), 1.0e-6f);
}

TEST_F (CleanStage, WhatTheDenoiserCutsReachesTheBusAlignedWithTheGatesLookahead)
{
    ZuvovIvez::NoiseAnalyzer noise;
    auto profile = DenoiseFixture::floorsAt (-30.0f);
    profile.humFundamentalHz = 50.0f;
    profile.humLevelDb.fill (12.0f);
    DenoiseFixture::publish (noise, profile);

    DenoiseFixture::follow (core.proDenoise, noise, rate, 2, 1.0f);
    enableGate (0.8f, true);
    core.denoiseEnabled = true;

    EXPECT_LE (largestDeltaError (120, 1200 + 144), 1.0e-5f);
    // Eight notches and more than 1 dB of reduction show that the de-noise really cut something;
    // an idle tool would pass the alignment check too.
    EXPECT_EQ (core.proDenoise.notches.notchCount, 8);
    EXPECT_LT (core.cleanupStage.stats.denoiseReductionDb, -1.0f);
}

TEST_F (CleanStage, ALookaheadToolComesBackWithoutReplayingStaleAudio)
{
    struct Case
    {
        const char* what;
        // A pointer to the flag's member, so that one loop can switch either tool: core.*c.enabled
        // is the flag of this case's tool.
        bool DspEngineCore::*enabled;
    };
    const Case cases[] = { { "de-noise", &DspEngineCore::denoiseEnabled }, { "de-breath", &DspEngineCore::debreathEnabled } };

    for (const auto& c : cases)
    {
        core.prepareCleanup (rate, cleanupBlock, 2);
        core.cleanEnabled = core.*c.enabled = true;

        for (int n = 0; n < 10; ++n)
        {
            auto loud = Signals::noise (random, 2, cleanupBlock, 0.5f);
            core.processClean (loud);
        }

        // Switched off (its analysis went away, say) and back on over silence: what comes out is silence, not the
        // noise that was still in its lookahead line.
        core.*c.enabled = false;
        auto quiet = Signals::constant (2, cleanupBlock, 0.0f);
        // One chunk has to pass while the flag is off, or the stage would never notice that the
        // tool was gone.
        core.processClean (quiet);

        core.*c.enabled = true;
        // 30 chunks are 7680 samples, longer than the largest single latency in the sum above
        // (7200), so leftover noise would have come out by the end.
        for (int n = 0; n < 30; ++n)
        {
            auto silence = Signals::constant (2, cleanupBlock, 0.0f);
            core.processClean (silence);
            EXPECT_EQ (Measures::peak (silence, 0, 0, cleanupBlock), 0.0f) << c.what << ", chunk " << n;
            EXPECT_EQ (Measures::peak (silence, 1, 0, cleanupBlock), 0.0f) << c.what << ", chunk " << n;
        }

        core.*c.enabled = false;
    }
}

TEST_F (CleanStage, ActivityFollowsTheGateAndDecaysWhenTheToolsStop)
{
    enableGate (1.0f, false);

    for (int n = 0; n < 200; ++n)
    {
        auto chunk = Signals::noise (random, 2, cleanupBlock, 0.001f);
        core.processClean (chunk);
    }

    EXPECT_GT (core.cleanupStage.stats.cleanupActivity, 23.0f);

    // Clean stays on, so the stage keeps running and the activity has to decay by itself, within
    // about 1.07 s.
    core.gateEnabled = false;

    for (int n = 0; n < 200; ++n)
    {
        auto chunk = Signals::noise (random, 2, cleanupBlock, 0.001f);
        core.processClean (chunk);
    }

    EXPECT_LT (core.cleanupStage.stats.cleanupActivity, 1.0f);
}

TEST_F (CleanStage, StatisticsCountTheDeclicksRepairsOfTheChunkBefore)
{
    ZuvovIvez::ClickAnalyzer click;
    auto map = std::make_unique<ZuvovIvez::ClickMap>();
    // Played from position 256, the chunk ends before 512. The clicks come up for repair at 300 +
    // 80 = 380 and 340 + 80 = 420, both inside it.
    map->regions = { { 300, 6, 1.0f, 1.0f, 0 }, { 340, 12, 1.0f, 1.0f, 0 } };
    click.beginAnalysis();
    click.publishResult (std::move (map));
    core.proDeclick.clickAnalyzer = &click;
    core.cleanEnabled = core.declickEnabled = true;

    auto chunk = Signals::sine (2, cleanupBlock, 200.0, rate, 0.1f);
    core.proDeclick.clickPosition = 256; // both clicks reach 80 samples behind within this chunk
    core.processClean (chunk);
    const auto counted = core.proDeclick.clicksLastChunk;
    // clicksLastChunk counts dips along with the map's repairs, so the dips are subtracted to
    // leave the two mapped clicks.
    EXPECT_EQ (counted - core.proDeclick.dipCount, 2);

    core.proDeclick.clickPosition = 512;
    core.processClean (chunk);
    // The second call reports the count the first one left behind. The activity is that count over
    // 6, capped at 1: 2 gives 0.33, 6 or more gives 1.
    EXPECT_EQ (core.cleanupStage.stats.clicksRepaired, counted);
    EXPECT_FLOAT_EQ (core.cleanupStage.stats.clickActivity, std::min (1.0f, (float) counted / 6.0f));
}

TEST_F (CleanStage, StatisticsDescribeTheBreathMap)
{
    ZuvovIvez::BreathAnalyzer breath;
    ZuvovIvez::BreathMap map;
    map.regions = { { 1000, 2000, 1000, 2000, 1.0f, 0.0f }, { 5000, 9000, 5000, 9000, 1.0f, 0.0f } };
    breath.beginAnalysis();
    breath.publishResult (std::make_unique<ZuvovIvez::BreathMap> (map));
    core.proDeBreath.analyzer = &breath;
    core.cleanEnabled = true;

    auto chunk = Signals::constant (2, cleanupBlock, 0.1f);
    core.processClean (chunk);

    const auto& stats = core.cleanupStage.stats;
    EXPECT_EQ (stats.breathRegionCount, 2);
    EXPECT_EQ (stats.firstBreathStart, 1000);
    EXPECT_EQ (stats.lastBreathEnd, 9000);
    // A constant 0.1 has an RMS of 0.1, and 20 * log10 (0.1) = -20 dB.
    EXPECT_NEAR (stats.inputLevelDb, -20.0f, 1.0e-4f);
}

TEST (CleanDeltaDelayLane, DelaysTwoChannelsAtMostAndOnlyWhenTheRingIsLonger)
{
    struct Case
    {
        int ringLength;
        int delay;
        int channels;
        int expectedShift0;
        int expectedShift2;
    };
    const Case cases[] = {
        { 16, 3, 3, 3, 0 },  // channel 2 is never delayed
        { 16, 16, 3, 0, 0 }, // a ring not longer than the delay leaves the bus alone
        { 16, 0, 3, 0, 0 },
    };

    for (const auto& c : cases)
    {
        CleanDeltaDelayLane lane;
        lane.prepare (c.ringLength);
        juce::AudioBuffer<float> bus (3, 8);

        // The ramp starts at 1, so a zero in the result can only be the delay's empty start and
        // not a sample of the input.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 8; ++i)
                bus.setSample (ch, i, (float) (i + 1));

        lane.delay (bus, c.delay, c.channels, 8);

        for (int i = 0; i < 8; ++i)
        {
            // What a delay by `shift` makes of the ramp 1 to 8: a shift of 3 gives 0, 0, 0, 1, 2,
            // 3, 4, 5.
            const auto shifted = [&] (int shift)
            { return i - shift >= 0 ? (float) (i - shift + 1) : 0.0f; };
            EXPECT_EQ (bus.getSample (0, i), shifted (c.expectedShift0));
            EXPECT_EQ (bus.getSample (1, i), shifted (c.expectedShift0));
            EXPECT_EQ (bus.getSample (2, i), shifted (c.expectedShift2));
        }
    }
}

namespace
{
// Empties the ring and trims the result to the number of samples popped, so the next case starts
// with an empty ring.
std::vector<float> drain (SpscSampleFifo<32768>& fifo)
{
    std::vector<float> samples (32768);
    samples.resize ((size_t) fifo.pop (samples.data(), (int) samples.size()));
    return samples;
}

juce::AudioBuffer<float> ramp (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) i + 1000.0f * (float) c);

    return buffer;
}

// The base SetUp runs first, so the rings are attached to a core that is already prepared.
struct CleanStageTaps : CleanStage
{
    SpscSampleFifo<32768> before, after;

    void SetUp() override
    {
        CleanStage::SetUp();
        core.cleanInputFifo = &before;
        core.cleanOutputFifo = &after;
    }
};
} // namespace

TEST_F (CleanStageTaps, CarryTheMonoSumBeforeAndAfterCleanup)
{
    struct Case
    {
        int channels;
        float expectedFirst;
        float expectedLast;
    };
    // The offset of 1000 per channel shows which channels are mixed. Two channels average to (0 +
    // 1000) / 2 = 500 at the start and (599 + 1599) / 2 = 1099 at the end. Three give the same, so
    // the third is left out; averaging all three would start at 1000.
    const Case cases[] = { { 1, 0.0f, 599.0f }, { 2, 500.0f, 1099.0f }, { 3, 500.0f, 1099.0f } };

    for (const auto& c : cases)
    {
        auto chunk = ramp (c.channels, 600); // Clean off: the chunk passes unchanged
        core.processClean (chunk);

        for (auto* fifo : { &before, &after })
        {
            const auto samples = drain (*fifo);
            ASSERT_EQ (samples.size(), 600u) << c.channels;
            EXPECT_EQ (samples.front(), c.expectedFirst) << c.channels;
            EXPECT_EQ (samples.back(), c.expectedLast) << c.channels;
        }
    }
}

TEST_F (CleanStageTaps, KeepOnlyWhatFits)
{
    // The ring holds 32767 samples, one less than its size, so this filler leaves room for exactly
    // 100.
    std::vector<float> filler (32767 - 100, 0.0f);
    before.push (filler.data(), (int) filler.size());

    auto chunk = ramp (1, 600); // pieces of 256, 256 and 88: only the first 100 samples of the first piece fit
    core.processClean (chunk);

    const auto samples = drain (before);
    ASSERT_EQ (samples.size(), filler.size() + 100);
    EXPECT_EQ (samples.back(), 99.0f);

    // The drain above left the ring empty, so anything found in it afterwards would have been
    // pushed despite the lock.
    ASSERT_TRUE (before.tryLock()); // a display holding the ring: every piece is dropped
    core.processClean (chunk);
    before.unlock();
    EXPECT_TRUE (drain (before).empty());
}
