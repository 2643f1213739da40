/*
 * Checks how DspEngineCore links its stages: the fades that bring them in and out, the level hold
 * around the EQ, the delta listening that replaces the chain's output, and the pitch worker. The
 * fixture prepares the chain and the host side alike, without oversampling, and sends seeded noise
 * through the core. Many tests write switches, fades and readings directly to reach a state at
 * once, then process a few blocks and look at what has become of them.
 */
#include "dsp/common/StageSwitch.h"
#include "dsp/engine/DspEngineCore.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;
const juce::dsp::ProcessSpec processSpec { rate, blockSize, 2 };

juce::AudioBuffer<float> noiseBlock (juce::Random& random, float amplitude)
{
    return Signals::noise (random, 2, blockSize, amplitude);
}

float rms (const juce::AudioBuffer<float>& block)
{
    return (float) Measures::rms (block);
}

struct ChainFixture : ::testing::Test
{
    DspEngineCore core;
    juce::Random random { 21 };

    void SetUp() override { core.prepare (processSpec, processSpec); }

    void processBlocks (int count)
    {
        for (int n = 0; n < count; ++n)
        {
            auto block = noiseBlock (random, 0.1f);
            core.process (block);
        }
    }

    // Feeds the level hold with blocks whose EQ output is the input times eqGain, for `seconds`.
    float runLevelHold (float eqGain, double seconds, juce::AudioBuffer<float>& lastInput, juce::AudioBuffer<float>& lastOutput)
    {
        float holdGain = 1.0f;
        for (int n = 0; n < (int) (seconds * rate / blockSize); ++n)
        {
            lastInput = noiseBlock (random, 0.1f);
            // The input has to be measured before the hold of the same block, which sets its gain
            // from both levels. The hold changes the buffer in place and returns the gain that a
            // release later has to undo.
            core.measureEqInput (lastInput);
            lastOutput = lastInput;
            lastOutput.applyGain (eqGain);
            holdGain = core.holdEqOutputLevel (lastOutput);
        }
        return holdGain;
    }
};
} // namespace

TEST_F (ChainFixture, EveryStageFadesInAfterPrepare)
{
    core.micPre.on = core.eqOn = core.deesserOn = core.dynamicsOn = true;
    processBlocks (1);

    // A one-pole fade from 0 reaches 1 - (1 - c)^n after n samples: with c = 0.01 and n = 100 that
    // is 0.63.
    const float expected = 1.0f - std::pow (1.0f - core.stageFadeCoeff, (float) blockSize);
    for (float fade : { core.micPreFade, core.eqFade, core.deesserFade, core.dynamicsFade })
        EXPECT_NEAR (fade, expected, 1.0e-3f);
    EXPECT_TRUE (core.eqStage.enabled);
    EXPECT_TRUE (core.deesser.running);

    // A one-pole by itself only creeps towards its target, so the exact 1 relies on the core
    // ending the fade there.
    processBlocks (8);
    for (float fade : { core.micPreFade, core.eqFade, core.deesserFade, core.dynamicsFade })
        EXPECT_EQ (fade, 1.0f);

    core.prepare (processSpec, processSpec);
    for (float fade : { core.micPreFade, core.eqFade, core.deesserFade, core.dynamicsFade })
        EXPECT_EQ (fade, 0.0f);
}

TEST_F (ChainFixture, DynamicsWithoutActiveStagesFadeOutAndClearTheirReadings)
{
    // The switch is on, but with neither stage active the dynamics must fade out as if it were
    // off. The make-up and the readings are planted so that their clearing can be seen; the third
    // reading rests at -100, the others at 0.
    core.dynamicsOn = true;
    core.dynamicsFade = 1.0f;
    core.dynPeakActive = core.dynLevelActive = false;
    core.dynMakeup.makeupDb = 3.0f;
    core.dynReadings = { -2.0f, -4.0f, -12.0f, -6.0f };

    processBlocks (8);

    EXPECT_EQ (core.dynamicsFade, 0.0f);
    EXPECT_EQ (core.dynMakeup.makeupDb, 0.0f);
    EXPECT_EQ (core.dynAppliedGain, 1.0f);
    EXPECT_EQ (core.dynReadings, (std::array<float, 4> { 0.0f, 0.0f, -100.0f, 0.0f }));
}

TEST_F (ChainFixture, EqLevelHoldBringsABoostBackForTheDetectors)
{
    core.eqStage.enabled = true;
    juce::AudioBuffer<float> input, output;

    // An EQ gain of 2 needs a hold of 1 / 2 = 0.5, which brings the output back to the input's
    // level. The release divides the hold out again, and the boost of 2 returns.
    const float holdGain = runLevelHold (2.0f, 3.0, input, output);

    EXPECT_NEAR (core.eqLevelHold, 0.5f, 0.01f);
    EXPECT_EQ (holdGain, core.eqLevelHold);
    EXPECT_NEAR (rms (output) / rms (input), 1.0f, 0.02f);

    DspEngineCore::releaseEqLevelHold (output, holdGain);
    EXPECT_NEAR (rms (output) / rms (input), 2.0f, 0.04f);
}

TEST_F (ChainFixture, EqLevelHoldIsCappedAtTwo)
{
    core.eqStage.enabled = true;
    juce::AudioBuffer<float> input, output;

    // -12 dB is a gain of about 0.25, so full compensation would take a hold of about 4; the cap
    // stops it at 2.
    runLevelHold (juce::Decibels::decibelsToGain (-12.0f), 3.0, input, output);

    EXPECT_NEAR (core.eqLevelHold, 2.0f, 0.01f);
}

TEST_F (ChainFixture, EqLevelHoldStaysAtUnityWhileTheEqIsOff)
{
    juce::AudioBuffer<float> input, output;
    const float holdGain = runLevelHold (2.0f, 1.0, input, output);

    EXPECT_EQ (holdGain, 1.0f);
    EXPECT_EQ (core.eqLevelHold, 1.0f);
    EXPECT_NEAR (rms (output) / rms (input), 2.0f, 1.0e-3f);
}

TEST_F (ChainFixture, EqAutoHearsTheEqInputOncePerSampleWhetherTheEqIsOnOffOrFading)
{
    struct Case
    {
        const char* what;
        bool onBefore, onDuring;
    };
    const Case cases[] = { { "off", false, false }, { "on", true, true }, { "fading in", false, true }, { "fading out", true, false } };

    for (const auto& c : cases)
    {
        core.prepare (processSpec, processSpec);
        core.eqStage.autoCapture.makeRing();
        core.eqOn = c.onBefore;
        // Twenty blocks let the fade into the first state finish, so a change of the switch falls
        // wholly in the one block that is compared.
        processBlocks (20);
        core.eqOn = c.onDuring;
        auto block = noiseBlock (random, 0.1f);
        const auto input = block;
        core.process (block);

        const auto& capture = core.eqStage.autoCapture;
        // Twenty blocks before and one now: a path that captured a block twice or skipped it would
        // change the count. The ring holds the mean of both channels from before the EQ, so 0.08
        // and -0.02 are stored as 0.03.
        ASSERT_EQ (capture.filledCount(), 21 * blockSize) << c.what;
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (capture.ringSample (20 * blockSize + i), 0.5f * (input.getSample (0, i) + input.getSample (1, i))) << c.what << " " << i;
    }
}

TEST_F (ChainFixture, EqCleanupDeltaListenOutputsTheRemovedSignalOrSilence)
{
    // The chain's delta against the same cleanup run on its own: (dry - processed) x 0.2511886.
    EqStage reference;
    reference.prepare (processSpec);
    reference.enabled = true;
    for (auto* stage : { &core.eqStage, &reference })
    {
        stage->cleanupMode = true;
        stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
    }
    core.eqOn = true;
    // Starts the EQ fully faded in, because the reference has no fade and the two would differ
    // while one was under way.
    core.eqFade = 1.0f;
    core.eqCleanupDeltaListen = core.eqStage.cleanupDelta = true;

    const auto voice = Signals::harmonicComplex (2, 40 * blockSize, 140.0, rate, 0.5f);
    float largest = 0.0f;
    for (int n = 0; n < 40; ++n)
    {
        juce::AudioBuffer<float> input (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, voice, ch, n * blockSize, blockSize);
        auto processed = input;
        reference.process (processed);
        auto block = input;
        core.process (block);

        // With a dry sample of 0.3 and a processed one of 0.1, the chain must give 0.2 x 0.2511886
        // = 0.050.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (block.getSample (ch, i), (input.getSample (ch, i) - processed.getSample (ch, i)) * 0.2511886f, 1.0e-6f);
        largest = std::max (largest, Measures::peak (block, 0, 0, blockSize));
    }
    EXPECT_GT (largest, 0.001f) << "the cleanup removed nothing";

    // In both cases no cleanup is at work, so nothing is removed and the delta is silence, not the
    // dry signal. The fade is set to its end value so that no crossfade takes part.
    for (bool eqOn : { true, false })
    {
        core.eqStage.cleanupMode = ! eqOn; // the EQ on outside the Cleanup job, or the EQ off in it
        core.eqOn = eqOn;
        core.eqFade = eqOn ? 1.0f : 0.0f;
        auto block = Signals::constant (2, blockSize, 0.1f);
        core.process (block);
        EXPECT_EQ (Measures::peak (block, 0, 0, blockSize), 0.0f);
        EXPECT_EQ (Measures::peak (block, 1, 0, blockSize), 0.0f);
    }
}

TEST_F (ChainFixture, DeEsserDeltaListenEndsTheChainBeforeTheTape)
{
    core.tape.on = true;
    processBlocks (1);
    EXPECT_TRUE (core.tapeLevelMatch.primed); // the tape ran and its auto gain measured it

    // Cleared so that the flag can only come back if the tape's auto gain measures another block.
    core.tapeLevelMatch.resetState();
    core.deesserOn = true;
    core.deesser.listenDelta = true;
    processBlocks (1);
    EXPECT_FALSE (core.tapeLevelMatch.primed);

    // With the delta off the chain runs on to its end, but a tape that is off and faded out is not
    // measured either. Zeroing the mix by hand skips the fade out.
    core.tape.on = false;
    core.tapeMix = 0.0f;
    core.deesser.listenDelta = false;
    processBlocks (1);
    EXPECT_FALSE (core.tapeLevelMatch.primed);
}

TEST_F (ChainFixture, DeEsserSwitchedOffIsNoLongerCalledOnceItsFadeEndsAndKeepsItsReadings)
{
    core.deesserOn = true;
    core.deesser.setParameters ({ 1.0f, 6500.0f, 0.62f, 1.0f, 90.0f });
    juce::Random bursts (5);
    for (int n = 0; n < 20; ++n)
    {
        auto block = Signals::noise (bursts, 2, blockSize, 0.3f); // broadband noise is sibilant to the detector
        core.process (block);
    }
    EXPECT_LT (core.deesser.reductionReading, -1.0f);

    // The fade out still needs the de-esser's output, so it runs until the fade reaches 0 and is
    // left alone after that. Its last readings then stay in place, and publishing passes on those
    // held values.
    core.deesserOn = false;
    processBlocks (1);
    EXPECT_TRUE (core.deesser.running) << "still fading out";
    processBlocks (10);
    EXPECT_EQ (core.deesserFade, 0.0f);

    const float reduction = core.deesser.reductionReading, activity = core.deesser.activityReading;
    processBlocks (5);
    EXPECT_FALSE (core.deesser.running);
    EXPECT_EQ (core.deesser.reductionReading, reduction);
    EXPECT_EQ (core.deesser.activityReading, activity);

    core.publishDeEsserReadings();
    EXPECT_EQ (core.deesserDisplay.reductionDb.load(), reduction);
    EXPECT_EQ (core.deesserDisplay.activity.load(), activity);
    EXPECT_EQ (core.deesserDisplay.frequencyHz.load(), 6500.0f);
}

TEST_F (ChainFixture, DeEsserDeltaListenCarriesOnlyTheRemovedBandInEitherPlacement)
{
    for (const int placement : { 0, 1 })
    {
        core.prepare (processSpec, processSpec);
        core.deesserPlacement = placement;
        core.deesserOn = core.tape.on = true;
        core.deesser.listenDelta = true;
        core.deesser.setParameters ({ 1.0f, 6500.0f, 0.62f, 1.0f, 90.0f });

        auto tone = Signals::sine (2, blockSize, 220.0, rate, 0.5f);
        for (int n = 0; n < 20; ++n)
        {
            // The start offset joins the blocks into one continuous sine. Restarting at phase zero
            // would put a jump at the block edges, and such a broadband click could count as
            // sibilance.
            tone = Signals::sine (2, blockSize, 220.0, rate, 0.5f, (int64_t) n * blockSize);
            core.process (tone);
        }
        EXPECT_LT (rms (tone), 1.0e-4f) << "a steady voiced tone is not sibilant; placement " << placement;

        auto noise = noiseBlock (random, 0.3f);
        core.process (noise);
        EXPECT_GT (rms (noise), 1.0e-3f) << "placement " << placement;
    }
}

TEST (DspEngineCore, PreparationRestartsThePitchWorkerAndAnUnpreparedChainNeverStartsIt)
{
    DspEngineCore unprepared;
    EXPECT_FALSE (unprepared.vocoderShifter.isWorkerRunning());

    DspEngineCore core;
    // The chain runs at 96 kHz here, but the pitch shifter takes the host's rate. The next
    // preparation finds a worker already running and must leave one running too.
    core.prepare ({ 96000.0, 1024, 2 }, processSpec);
    EXPECT_TRUE (core.vocoderShifter.isWorkerRunning());
    EXPECT_EQ (core.vocoderShifter.sampleRate, 48000);

    core.prepare (processSpec, processSpec);
    EXPECT_TRUE (core.vocoderShifter.isWorkerRunning());

    core.vocoderShifter.stopWorker();
    EXPECT_FALSE (core.vocoderShifter.isWorkerRunning());
}

TEST_F (ChainFixture, EqLevelHoldAndReleaseInOnePassGiveTheSamplesOfTwoPasses)
{
    // With nothing between the hold and its release, one pass gives what the hold and the release give one after the
    // other: each sample times the hold, rounded, then times the release, rounded (not always the sample itself).
    DspEngineCore twoPasses;
    twoPasses.prepare (processSpec, processSpec);
    core.eqStage.enabled = twoPasses.eqStage.enabled = true;

    // Counts the blocks with a hold other than 1, because at a hold of 1 the two ways would agree
    // without proving anything. The gain of 1.5 below draws the hold towards 1 / 1.5 = 0.667.
    int heldBlocks = 0;
    for (int n = 0; n < (int) (rate / blockSize); ++n)
    {
        const auto input = noiseBlock (random, 0.1f);
        core.measureEqInput (input);
        twoPasses.measureEqInput (input);
        auto onePass = input;
        onePass.applyGain (1.5f);
        auto expected = onePass;

        core.holdAndReleaseEqOutputLevel (onePass);
        const float holdGain = twoPasses.holdEqOutputLevel (expected);
        DspEngineCore::releaseEqLevelHold (expected, holdGain);
        heldBlocks += holdGain != 1.0f ? 1 : 0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (onePass.getSample (ch, i), expected.getSample (ch, i)) << "block " << n << ", channel " << ch << ", sample " << i;
    }
    EXPECT_GT (heldBlocks, 0);
    EXPECT_EQ (core.eqLevelHold, twoPasses.eqLevelHold);
}
