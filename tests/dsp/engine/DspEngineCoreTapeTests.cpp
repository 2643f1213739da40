/*
 * Checks the tape stage of DspEngineCore by its sound and by the state it leaves behind, mostly by
 * calling processTape directly so that the other stages stay out of the result. Preparation snaps
 * the smoothed settings to their targets, so tests of settled levels change a setting and prepare
 * again, while tests of fades and glides change it afterwards and let it move. The core's state
 * carries over from call to call within a test.
 */
#include "dsp/common/OnePole.h"
#include "dsp/engine/DspEngineCore.h"
#include "support/ChainWithoutOversampling.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;

// Runs a long signal through the tape stage alone, block by block.
void runTape (DspEngineCore& core, juce::AudioBuffer<float>& signal, int block = blockSize)
{
    for (int start = 0; start < signal.getNumSamples(); start += block)
    {
        // The view refers to the signal's own memory, so the tape writes its result in place. The
        // last view shrinks to what is left: 1000 samples in blocks of 300 give 300, 300, 300 and
        // 100.
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                       std::min (block, signal.getNumSamples() - start));
        core.processTape (view);
    }
}

// The gain of the tape on a steady sine, measured over its second half.
double sineGainDb (DspEngineCore& core, double hz, float amplitude)
{
    auto signal = Signals::sine (2, (int) rate, hz, rate, amplitude);
    runTape (core, signal);
    const int half = signal.getNumSamples() / 2;
    // A sine of amplitude A has an RMS of A / sqrt(2): at 0.5 the reference is 0.354, and an
    // output of that RMS reads 0 dB. The first half is skipped because the delay and the filters
    // are still settling there.
    return Measures::decibels (Measures::rms (signal, 0, half, half) / (amplitude / std::sqrt (2.0)));
}

struct TapeFixture : ::testing::Test
{
    DspEngineCore core;

    void SetUp() override
    {
        // Set before preparation, which snaps the mix to the switch; switched on afterwards, the
        // tape would fade in and the tests would measure part of the fade.
        core.tape.on = true;
        prepareWithoutOversampling (core, rate, blockSize);
    }
};
} // namespace

TEST_F (TapeFixture, PreparationSnapsTheSettingsSoTheTapeStartsWithoutAFade)
{
    core.tape.pushDb = 12.0f;
    core.tape.wow = 0.5f;
    core.tape.tone = -0.4f;
    prepareWithoutOversampling (core, rate, blockSize);

    EXPECT_EQ (core.tapeMix, 1.0f);
    EXPECT_EQ (core.tapeModulationEnable, 1.0f);
    EXPECT_EQ (core.tapeSmoothed.pushDb, 12.0f);
    EXPECT_EQ (core.tapeSmoothed.wow, 0.5f);
    EXPECT_EQ (core.tapeSmoothed.tone, -0.4f);

    core.tape.on = false;
    core.tape.wow = 0.0005f;
    prepareWithoutOversampling (core, rate, blockSize);
    EXPECT_EQ (core.tapeMix, 0.0f);
    EXPECT_EQ (core.tapeModulationEnable, 0.0f);
}

TEST_F (TapeFixture, AtDefaultsTheTapeSaturatesGentlyWithoutWowOrFlutter)
{
    auto signal = Signals::sine (2, (int) rate, 440.0, rate, 0.5f);
    const auto input = signal;
    runTape (core, signal);

    EXPECT_EQ (core.tapeModulationEnable, 0.0f);
    EXPECT_NEAR (core.tapeChannels[0].modulatedDelay, 0.005f * (float) rate, 1.0e-3f);
    EXPECT_NE (core.tapeChannels[0].hysteresis, 0.0f);

    const int half = signal.getNumSamples() / 2;
    const double gainDb = Measures::decibels (Measures::rms (signal, 0, half, half) / Measures::rms (input, 0, half, half));
    EXPECT_NEAR (gainDb, 0.0, 1.0);
    // The transform takes 2^15 = 32768 samples, so the length and the order 15 have to change
    // together, and the signal must be at least that long.
    const auto spectrum = Measures::powerSpectrum (signal.getReadPointer (0, signal.getNumSamples() - 32768), 32768, rate, 15);
    EXPECT_GT (spectrum.harmonicDb (440.0, 3), -80.0); // saturation runs
    EXPECT_LT (spectrum.harmonicDb (440.0, 3), -30.0); // gently
}

TEST_F (TapeFixture, PushDrivesTheTapeHarderAtTheSameLevelAndCompresses)
{
    const double quiet0 = sineGainDb (core, 1000.0, 0.01f);
    const double loud0 = sineGainDb (core, 1000.0, 0.5f);

    // 18 dB is a factor of about 7.9. If it were not divided back out, the quiet sine would come
    // out 18 dB louder instead of the expected 20 log10(1.1) = 0.83 dB.
    core.tape.pushDb = 18.0f;
    prepareWithoutOversampling (core, rate, blockSize);
    const double quiet18 = sineGainDb (core, 1000.0, 0.01f);
    const double loud18 = sineGainDb (core, 1000.0, 0.5f);

    // Quiet, the push is divided back out and only the compression's 1.1 make-up remains.
    EXPECT_NEAR (quiet18 - quiet0, 20.0 * std::log10 (1.1), 0.3);
    EXPECT_LT (std::abs (loud0 - quiet0), 1.5);
    EXPECT_LT (loud18, quiet18 - 3.0);
}

TEST_F (TapeFixture, ToneTiltsTheSpectrumAroundItsCorner)
{
    // Subtracting the gain at 100 Hz from the one at 6 kHz cancels an overall level change and
    // leaves the tilt. Preparing inside the call snaps the new tone before it is measured.
    auto levels = [&] (float tone)
    {
        core.tape.tone = tone;
        prepareWithoutOversampling (core, rate, blockSize);
        return sineGainDb (core, 6000.0, 0.05f) - sineGainDb (core, 100.0, 0.05f);
    };
    EXPECT_GT (levels (1.0f), levels (0.0f) + 2.0);
    EXPECT_LT (levels (-1.0f), levels (0.0f) - 2.0);
}

TEST_F (TapeFixture, WowDeviationStaysWithinTheSpeedsLimit)
{
    struct Case
    {
        double chainRate;
        float expected;
    };
    // At 44.1 kHz the base delay is 220.5 samples and the expected swing is 2 x 220.5 x 0.0014 x
    // 0.78 = 0.48 samples. At 96 kHz the same formula gives 2 x 480 x 0.0014 x 0.78 = 1.05, which
    // is above the cap, so 0.6 is expected.
    for (const auto& c : { Case { 44100.0, 2.0f * 220.5f * 0.0014f * 0.78f }, Case { 96000.0, 0.6f } })
    {
        core.tape.speed = TapeModel::ips7_5;
        core.tape.wow = 1.0f;
        prepareWithoutOversampling (core, c.chainRate, 16);
        const auto baseDelay = (float) (0.005 * c.chainRate);

        float largest = 0.0f;
        auto block = Signals::sine (2, 16, 200.0, c.chainRate, 0.3f);
        // The delay can only be looked at between blocks, so blocks of 16 samples keep its peak
        // from slipping by unseen. The same buffer is fed back each time, since only the delay
        // matters here.
        for (int n = 0; n < (int) (3.0 * c.chainRate) / 16; ++n)
        {
            core.processTape (block);
            for (const auto& channel : core.tapeChannels)
                largest = std::max (largest, std::abs (channel.modulatedDelay - baseDelay));
        }
        EXPECT_NEAR (largest, c.expected, 0.01f) << c.chainRate;
        EXPECT_LE (largest, c.expected + 1.0e-3f) << c.chainRate;
    }
}

TEST_F (TapeFixture, WowAtVeryHighChainRatesReadsTheRightSamples)
{
    // 204.8 kHz hosts with 2x POST run the tape at 409.6 kHz, where the 5 ms base delay is 2048 samples.
    const double highRate = 409600.0;
    const juce::dsp::ProcessSpec chain { highRate, 1024, 2 }, host { highRate / 2, 512, 2 };
    DspEngineCore steady;
    steady.tape.on = true;
    steady.prepare (chain, host);
    core.tape.wow = core.tape.flutter = 1.0f;
    core.prepare (chain, host);

    auto wobbling = Signals::sine (2, (int) (highRate / 4), 310.0, highRate, 0.5f);
    auto still = wobbling;
    runTape (core, wobbling);
    runTape (steady, still);

    // The sine's steepest step is 0.5 x 2 pi x 310 / 409600 = 0.0024 per sample, so the bound
    // leaves room for about two samples of shift, and a read from far off in the ring would exceed
    // it. A difference of zero would mean that the modulation never ran.
    float largest = 0.0f;
    for (int i = 0; i < wobbling.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (wobbling.getSample (0, i) - still.getSample (0, i)));
    EXPECT_LT (largest, 0.005f); // 0.26 samples of a 310 Hz sine at this rate
    EXPECT_GT (largest, 0.0f);
}

TEST_F (TapeFixture, SwitchingOffFadesToTheDryVoiceThenStopsWithItsStateKept)
{
    core.tape.wow = 1.0f;
    core.tape.autoGainOn = false; // so what leaves the stage leaves the chain
    prepareWithoutOversampling (core, rate, blockSize);
    juce::Random random (5);
    auto runChain = [&]
    {
        auto block = Signals::noise (random, 2, blockSize, 0.2f);
        const auto input = block;
        core.process (block);
        return std::make_pair (input, block);
    };
    for (int n = 0; n < 20; ++n)
        runChain();

    core.tape.on = false;
    // The test follows the fade with the same float arithmetic as the core, so the mix can be
    // compared exactly. From 1 it takes ln(10000) = 9.2 time constants of 5 ms, about 46 ms, to
    // fall to 0.0001.
    const float a = OnePole::increment (0.005, rate);
    float mix = 1.0f;
    int passedFrom = -1;
    for (int n = 0; n < 6 && passedFrom < 0; ++n)
    {
        const auto [input, output] = runChain();
        // The first sample of this block with the mix down at the threshold. The loop still runs
        // to the block's end, because the core goes on lowering the mix until then.
        int first = -1;
        for (int i = 0; i < blockSize; ++i)
        {
            mix += (0.0f - mix) * a;
            if (first < 0 && mix <= 0.0001f)
                first = i;
        }
        EXPECT_EQ (core.tapeMix, mix); // the 5 ms one-pole, sample by sample
        if (first < 0)
            continue;

        passedFrom = n * blockSize + first;
        for (int i = first; i < blockSize; ++i)
            ASSERT_EQ (output.getSample (1, i), input.getSample (1, i)) << i;
    }
    ASSERT_GT (passedFrom, 0);
    EXPECT_NEAR (passedFrom / rate, 0.046, 0.002); // about 46 ms

    const auto channels = core.tapeChannels;
    const auto phases = core.tapeLfoPhases;
    const float stoppedMix = core.tapeMix;
    const auto [input, output] = runChain();
    EXPECT_TRUE (std::equal (input.getReadPointer (0), input.getReadPointer (0) + blockSize, output.getReadPointer (0)));
    EXPECT_EQ (core.tapeLfoPhases, phases);
    EXPECT_EQ (core.tapeChannels[0].hysteresis, channels[0].hysteresis);
    EXPECT_EQ (core.tapeChannels[1].modulatedDelay, channels[1].modulatedDelay);
    EXPECT_FALSE (core.tapeLevelMatch.primed);

    // Switching on resumes from the small mix that was left, not from zero. A block of one sample
    // makes exactly one step of the one-pole.
    core.tape.on = true;
    auto one = Signals::constant (2, 1, 0.1f);
    core.processTape (one);
    EXPECT_NEAR (core.tapeMix, stoppedMix + (1.0f - stoppedMix) * a, 1.0e-7f);
}

TEST_F (TapeFixture, WhileFadedOutSamplesPassButStillFillTheRing)
{
    core.tape.on = false;
    prepareWithoutOversampling (core, rate, blockSize);
    auto block = Signals::noise (8, 2, blockSize, 0.3f);
    const auto input = block;
    core.processTape (block);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (std::equal (input.getReadPointer (ch), input.getReadPointer (ch) + blockSize, block.getReadPointer (ch)));
    // The newest sample lies just before the write position. With the ring kept filled, a tape
    // that is switched on again reads the voice of the last few milliseconds and not old sound.
    EXPECT_EQ (core.tapeDelayRing.read (1, core.tapeDelayRing.writePosition - 1, 0.0f), input.getSample (1, blockSize - 1));
}

TEST_F (TapeFixture, OnlyTheFirstTwoChannelsAreTapedAndEmptyBlocksChangeNothing)
{
    auto three = Signals::sine (3, blockSize, 500.0, rate, 0.5f);
    const auto input = three;
    core.processTape (three);
    EXPECT_FALSE (std::equal (input.getReadPointer (1), input.getReadPointer (1) + blockSize, three.getReadPointer (1)));
    EXPECT_TRUE (std::equal (input.getReadPointer (2), input.getReadPointer (2) + blockSize, three.getReadPointer (2)));

    prepareWithoutOversampling (core, rate, blockSize);
    auto mono = Signals::sine (1, blockSize, 500.0, rate, 0.5f);
    core.processTape (mono);
    EXPECT_NE (core.tapeChannels[0].inputLow, 0.0f);
    EXPECT_EQ (core.tapeChannels[1].inputLow, 0.0f);

    // No preparation snaps the new push, so the smoothed value would move if a block counted. Both
    // kinds of empty block follow: channels without samples, and samples without channels.
    core.tape.pushDb = 6.0f;
    const auto smoothed = core.tapeSmoothed.pushDb;
    const int position = core.tapeDelayRing.writePosition;
    juce::AudioBuffer<float> empty (2, 0);
    core.processTape (empty);
    juce::AudioBuffer<float> none (0, blockSize);
    core.processTape (none);
    EXPECT_EQ (core.tapeSmoothed.pushDb, smoothed);
    EXPECT_EQ (core.tapeDelayRing.writePosition, position);
}

// The tape works out each stretch's motion once and then runs each channel through it; a glide of every setting and
// the fade in must pass across stretches and blocks alike. (Without wow and flutter: their LFO phases move on by
// each block's length at its end, so they follow the blocks within rounding.)
TEST (TapeChunks, ABlockGivesTheSameSamplesHoweverItIsCut)
{
    const auto input = Signals::speechLikeBursts (2, 12000, rate, 3);
    // Prepared with the tape off and the settings at their defaults, then switched on and changed,
    // so that the fade in and the glides are under way while the signal is cut.
    auto makeStage = [] (int maxBlock)
    {
        auto core = std::make_unique<DspEngineCore>();
        core->tape.on = false;
        core->tape.autoGainOn = false;
        prepareWithoutOversampling (*core, rate, maxBlock);
        core->tape.on = true;
        core->tape.speed = TapeModel::ips7_5;
        core->tape.pushDb = 14.0f;
        core->tape.saturation = 0.9f;
        core->tape.tone = -0.6f;
        core->tape.bias = 0.5f;
        core->tape.bump = 1.4f;
        return core;
    };
    ChunkInvariance::expectInvariant (input, makeStage,
                                      [] (std::unique_ptr<DspEngineCore>& core, juce::AudioBuffer<float>& block)
                                      { core->processTape (block); });
}
