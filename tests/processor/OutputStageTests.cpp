#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

namespace
{
const float ceilingMinusOneDb = std::pow (10.0f, -1.0f / 20.0f);

/** Feeds a sine through the processor in host blocks; returns the largest output sample. */
float runSine (PreparedProcessor& p, int hostBlock, int totalSamples, float amplitude, double hz = 997.0)
{
    float peak = 0.0f;
    for (int start = 0; start < totalSamples; start += hostBlock)
    {
        auto buffer = Signals::sine (2, hostBlock, hz, p.sampleRate, amplitude, start);
        p.process (buffer);
        peak = std::max (peak, buffer.getMagnitude (0, hostBlock));
    }
    return peak;
}
} // namespace

TEST (OutputStage, FullScaleSineNeverExceedsTheCeiling)
{
    struct Case
    {
        int preparedBlock, hostBlock;
        float mode;
    };
    for (const auto& c : { Case { 64, 64, 0.0f }, Case { 512, 512, 1.0f }, Case { 512, 1000, 1.0f }, Case { 480, 37, 1.0f } })
    {
        PreparedProcessor p (c.preparedBlock);
        p.set (ParameterIds::mode, c.mode);
        p.set (ParameterIds::inputGainDb, 6.0f); // drive the output stage 6 dB past full scale
        p.prepare();

        EXPECT_LE (runSine (p, c.hostBlock, 48000, 1.0f), ceilingMinusOneDb) << "host block " << c.hostBlock;
        EXPECT_LT (p->meterBus.limiterReductionDb.load(), -3.0f);
        EXPECT_GE (p->meterBus.limiterReductionDb.load(), -48.0f);
    }
}

TEST (OutputStage, EveryPreparationHoldsTheSetCeilingFromTheFirstSample)
{
    // A ceiling of -12 dB set before the preparation, as a restored state or a renderer's setting leaves it, and a
    // sine driven past full scale from the first sample: no sample passes the ceiling, in LIVE and in POST.
    for (const float mode : { 0.0f, 1.0f })
    {
        PreparedProcessor p (256);
        p.set (ParameterIds::mode, mode);
        p.set (ParameterIds::limiterCeilingDb, -12.0f);
        p.set (ParameterIds::inputGainDb, 6.0f);
        p.prepare();

        EXPECT_LE (runSine (p, 256, 9600, 1.0f), std::pow (10.0f, -12.0f / 20.0f)) << "mode " << mode;
    }
}

TEST (OutputStage, OutputSectionOnClampsToUnitAndZeroesNonFiniteSamples)
{
    PreparedProcessor p (64);
    p.chainSectionsOff();
    p.set (ParameterIds::outputOn, 1.0f);
    p.set (ParameterIds::limiterOn, 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    Signals::fill (buffer, 0.5f);
    buffer.setSample (0, 5, 3.0f);
    buffer.setSample (1, 6, -3.0f);
    buffer.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 8, -std::numeric_limits<float>::infinity());
    p.process (buffer);

    EXPECT_EQ (buffer.getSample (0, 5), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 6), -1.0f);
    EXPECT_EQ (buffer.getSample (0, 7), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 8), 0.0f);
    EXPECT_EQ (p->meterBus.limiterReductionDb.load(), 0.0f);
}

TEST (OutputStage, BypassInPostLinesTheDryImpulseUpWithTheReportedLatency)
{
    PreparedProcessor p (512);
    p.set (ParameterIds::mode, 1.0f);
    p.set (ParameterIds::limiterLookaheadMs, 5.0f);
    p.set (ParameterIds::globalBypass, 1.0f);
    p.prepare();

    const int latency = p->reportedHostLatency.load();
    EXPECT_EQ (latency, p->getLatencySamples());
    EXPECT_GE (latency, 240); // at least the limiter's 5 ms lookahead

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    p.process (buffer);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (buffer.getSample (ch, latency), 1.0f);
        EXPECT_EQ (buffer.getMagnitude (ch, 0, latency), 0.0f);
        EXPECT_EQ (buffer.getMagnitude (ch, latency + 1, 1024 - latency - 1), 0.0f);
    }
}

TEST (OutputStage, LatencyChangesArePostedOnceForTheTimer)
{
    PreparedProcessor p (256);
    p.set (ParameterIds::mode, 1.0f);
    p.set (ParameterIds::limiterLookaheadMs, 2.0f);
    p.prepare();
    const int prepared = p->reportedHostLatency.load();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    p.process (buffer);
    EXPECT_EQ (p->pendingHostLatency.load(), -1) << "an unchanged latency posts nothing";

    p.set (ParameterIds::limiterLookaheadMs, 5.0f); // 96 -> 240 samples at 48 kHz
    p.process (buffer);
    EXPECT_EQ (p->pendingHostLatency.load(), prepared + 144);

    p->timerCallback();
    EXPECT_EQ (p->reportedHostLatency.load(), prepared + 144);
    EXPECT_EQ (p->getLatencySamples(), prepared + 144);
    p.process (buffer);
    EXPECT_EQ (p->pendingHostLatency.load(), -1);

    p.set (ParameterIds::mode, 0.0f); // LIVE: the limiter adds no lookahead
    for (int i = 0; i < 4; ++i)
        p.process (buffer);
    p->timerCallback();
    EXPECT_EQ (p->reportedHostLatency.load(), p->engine.router.getLatencySamples());
}

TEST (OutputStage, AutoLevelLearnsTheTrimThatUndoesTheOutputGain)
{
    PreparedProcessor p (512);
    p.chainSectionsOff();
    p.set (ParameterIds::outputOn, 1.0f);
    p.set (ParameterIds::outputGainDb, -6.0f);
    p.set (ParameterIds::outputAutoLevel, 1.0f);

    runSine (p, 512, 4 * 48000 + 512, 0.25f, 220.0);

    EXPECT_NEAR (p->autoLevelTrim.load(), std::pow (10.0f, 6.0f / 20.0f), 0.01f);
    p->timerCallback();
    EXPECT_LT (p->parameters.getRawParameterValue (ParameterIds::outputAutoLevel)->load(), 0.5f); // the pass switched itself off
    EXPECT_NEAR ((double) p->parameters.state.getProperty ("outputAutoTrim"), std::pow (10.0, 6.0 / 20.0), 0.01);

    // With the trim in force the output is back at the input's level.
    EXPECT_NEAR (runSine (p, 512, 9600, 0.25f, 220.0), 0.25f, 0.005f);
}

TEST (OutputStage, MeterSourceChoosesTheInputOrTheOutput)
{
    for (float source : { 0.0f, 1.0f })
    {
        PreparedProcessor p (480);
        p.chainSectionsOff();
        p.set (ParameterIds::outputOn, 1.0f);
        p.set (ParameterIds::outputGainDb, -6.0206f);
        p.set (ParameterIds::meterSource, source);

        runSine (p, 480, 9600, 0.5f, 1000.0);
        EXPECT_NEAR (p->meters.inputPeakLeft.load(), 0.5f, 1e-4f);
        EXPECT_NEAR (p->meters.sourcePeakLeft.load(), source == 0.0f ? 0.5f : 0.25f, 1e-4f);
    }
}

TEST (OutputStage, GainBypassLeavesTheOutputGainOut)
{
    PreparedProcessor p (480);
    p.chainSectionsOff();
    p.set (ParameterIds::outputOn, 1.0f);
    p.set (ParameterIds::outputGainDb, -6.0206f);
    p->gainBypass.store (true);

    EXPECT_NEAR (runSine (p, 480, 9600, 0.5f, 1000.0), 0.5f, 1e-4f);
    EXPECT_TRUE (p->engine.outputGain.bypassed);
}

TEST (OutputStage, DeltaListenSkipsTheOutputStage)
{
    float peaks[2] {};
    const float outputGains[2] { 0.0f, -24.0f };
    for (int k = 0; k < 2; ++k)
    {
        PreparedProcessor p (480);
        p.set (ParameterIds::mode, 0.0f);
        p.set (ParameterIds::eqOn, 1.0f);
        p.set (ParameterIds::eqMode, 1.0f);
        p.set (ParameterIds::eqCleanupDelta, 1.0f);
        p.set (ParameterIds::mud, 1.0f); // so that the cleanup removes something to listen to
        p.set (ParameterIds::outputGainDb, outputGains[k]);
        p.prepare();
        ASSERT_EQ (p->deltaListenInForce(), 2);

        peaks[k] = runSine (p, 480, 9600, 0.5f, 220.0);
    }
    EXPECT_GT (peaks[0], 0.0f) << "the delta signal is silent";
    EXPECT_FLOAT_EQ (peaks[0], peaks[1]); // the output gain never touched the delta signal
}
