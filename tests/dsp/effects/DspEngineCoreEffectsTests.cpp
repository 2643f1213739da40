#include "dsp/engine/DspEngineCore.h"
#include "support/ChainWithoutOversampling.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
using HostSettings::rate;
constexpr int maxBlock = 480; // 10 ms

struct Suite
{
    DspEngineCore core;

    explicit Suite (bool live = false)
    {
        prepareWithoutOversampling (core, rate, maxBlock);
        core.setUpForMode (live);
        auto& s = core.suite;
        s.effectOn = true;
        s.delayParams.timeMs = 100.0f;
        s.delayParams.feedback = 0.5f;
        s.delayParams.mix = 1.0f;
    }

    VocalSuiteState& state() { return core.suite; }

    /** One block of the given signal through the frame; returns the output. */
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> block)
    {
        core.processEffects (block);
        return block;
    }

    juce::AudioBuffer<float> runSilence (int numSamples = maxBlock)
    {
        juce::AudioBuffer<float> block (2, numSamples);
        block.clear();
        return run (block);
    }
};
} // namespace

TEST (VocalSuiteFrame, OffPassesTheBlockUnchangedAndClearsEveryModule)
{
    Suite suite;
    auto& s = suite.state();
    s.effectDelayOn = s.effectReverbOn = true;
    suite.run (Signals::impulse (2, maxBlock));
    for (int n = 0; n < 5; ++n)
        suite.runSilence();
    ASSERT_GT (s.delayLevel, 0.5f);

    s.effectOn = false;
    for (int n = 0; n < 20; ++n) // the 8 ms suite fade
        suite.runSilence();
    EXPECT_EQ (s.suiteLevel, 0.0f);
    EXPECT_EQ (s.delayLevel, 0.0f);
    EXPECT_EQ (s.reverbLevel, 0.0f);
    EXPECT_EQ (s.delay.currentDelaySamples(), 0.0) << "the delay was reset";

    const auto voice = Signals::noise (12, 2, maxBlock, 0.5f);
    EXPECT_EQ (Measures::largestDifference (suite.run (voice), voice), 0.0f);

    // Back on, nothing of the earlier impulse is left in the delay or the reverb.
    s.effectOn = true;
    float largest = 0.0f;
    for (int n = 0; n < 30; ++n)
        largest = std::max (largest, suite.runSilence().getMagnitude (0, maxBlock));
    EXPECT_EQ (largest, 0.0f);
}

TEST (VocalSuiteFrame, APreparedSuiteIsAtRestAndSoundsAsANewOne)
{
    // Preparation clears every module, so the chain's first block (the POST chain's the moment it is first switched
    // on while playing) has nothing to clear; a suite that played before it was prepared again sounds as a new one.
    auto switchOn = [] (VocalSuiteState& s)
    {
        s.effectHarmonyOn = s.effectDelayOn = s.effectReverbOn = true;
        s.effectHarmonyMix = 1.0f;
        s.effectHarmonyLevels = { 1.0f, 1.0f, 1.0f };
        s.effectHarmonyVoices = { 4, 0, 0 }; // a third up
    };
    const auto voice = Signals::harmonicComplex (2, 16 * maxBlock, 180.0, rate);
    auto play = [&voice] (Suite& suite)
    {
        auto audio = voice;
        for (int start = 0; start < audio.getNumSamples(); start += maxBlock)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, maxBlock);
            suite.core.processEffects (block);
        }
        return audio;
    };

    Suite played, fresh;
    switchOn (played.state());
    switchOn (fresh.state());
    EXPECT_TRUE (fresh.state().atRest);
    ASSERT_GT (play (played).getMagnitude (0, voice.getNumSamples()), 0.0f);

    for (auto* suite : { &played, &fresh }) // prepared with the same settings: the Delay's wet gain starts at its mix
    {
        prepareWithoutOversampling (suite->core, rate, maxBlock);
        suite->core.setUpForMode (false);
        EXPECT_TRUE (suite->state().atRest);
    }
    EXPECT_EQ (Measures::largestDifference (play (played), play (fresh)), 0.0f);
}

TEST (VocalSuiteFrame, NothingSwitchedOnPassesTheBlockThroughWithTheSuiteOn)
{
    Suite suite;
    const auto voice = Signals::noise (13, 2, maxBlock, 0.5f);
    EXPECT_EQ (Measures::largestDifference (suite.run (voice), voice), 0.0f);
    EXPECT_EQ (suite.state().suiteLevel, 0.0f);
}

TEST (VocalSuiteFrame, ModulesFadeInOverFourteenMillisecondsAndTheSuiteOverEight)
{
    Suite suite;
    auto& s = suite.state();
    s.effectDelayOn = true;
    suite.runSilence();
    suite.runSilence (192); // 14 ms in all
    EXPECT_NEAR (s.delayLevel, 1.0f - std::exp (-1.0f), 0.01f);
    EXPECT_NEAR (s.suiteLevel, 1.0f - std::exp (-14.0f / 8.0f), 0.01f);

    for (int n = 0; n < 20; ++n)
        suite.runSilence();
    EXPECT_EQ (s.delayLevel, 1.0f);
    EXPECT_EQ (s.suiteLevel, 1.0f);

    s.effectOn = false;
    suite.runSilence (384); // 8 ms
    EXPECT_NEAR (s.suiteLevel, std::exp (-1.0f), 0.01f);
    EXPECT_EQ (s.delayLevel, 1.0f) << "the modules keep running while the suite fades";
}

TEST (VocalSuiteFrame, ModuleSwitchedOffKeepsItsEchoesWhileFadingThenClears)
{
    Suite suite;
    auto& s = suite.state();
    s.effectDelayOn = true;
    suite.run (Signals::impulse (2, maxBlock));
    for (int n = 0; n < 8; ++n) // 90 ms
        suite.runSilence();

    // Switched off 10 ms before the first echo: the echo still sounds, through the fading level.
    s.effectDelayOn = false;
    suite.runSilence();
    const auto echoBlock = suite.runSilence();
    const float level = s.delayLevel;
    EXPECT_NEAR (level, std::exp (-20.0f / 14.0f), 0.01f);
    EXPECT_GT (echoBlock.getMagnitude (0, 0, maxBlock), 0.1f * level);

    // Cleared once the level falls to 5e-4: after ln(2000) x 14 ms = 106 ms.
    for (int n = 0; n < 8; ++n)
        suite.runSilence();
    EXPECT_GT (s.delayLevel, 0.0f);
    EXPECT_GT (s.delay.currentDelaySamples(), 0.0);
    suite.runSilence();
    EXPECT_EQ (s.delayLevel, 0.0f);
    EXPECT_EQ (s.delay.currentDelaySamples(), 0.0) << "the delay was reset";
    EXPECT_EQ (suite.runSilence().getMagnitude (0, maxBlock), 0.0f);
    EXPECT_EQ (s.suiteLevel, 0.0f) << "with nothing left active the suite is cleared too";
}

TEST (VocalSuiteFrame, BlocksLongerThanPreparedAreLeftAlone)
{
    Suite suite;
    auto& s = suite.state();
    s.effectDelayOn = true;
    const auto tooLong = Signals::noise (14, 2, 2 * maxBlock, 0.5f);
    EXPECT_EQ (Measures::largestDifference (suite.run (tooLong), tooLong), 0.0f) << "fading: the suite's dry copy does not fit";

    for (int n = 0; n < 20; ++n)
        suite.runSilence();
    ASSERT_EQ (s.suiteLevel, 1.0f);
    EXPECT_EQ (Measures::largestDifference (suite.run (tooLong), tooLong), 0.0f) << "on: the module's dry copy does not fit";
}

TEST (VocalSuiteFrame, DelayAndReverbWorkInBothChains)
{
    for (bool live : { true, false })
    {
        Suite suite (live);
        auto& s = suite.state();
        s.effectDelayOn = s.effectReverbOn = true;
        const auto voice = Signals::noise (15, 2, maxBlock, 0.5f);
        suite.run (voice);
        double tail = 0.0;
        for (int n = 0; n < 20; ++n)
            tail += Measures::rms (suite.runSilence());
        EXPECT_GT (tail, 0.01) << (live ? "LIVE" : "POST");
    }
}

TEST (VocalSuiteFrame, HarmonyAndCharacterMatchTheirLevelAgainstTheInputThatLinesUpWithTheirOutput)
{
    // Both hold the voice back (the dry voice waits as long as their shifters take). Their level match compares the
    // output with the input of as long ago, so on speech-like bursts its gain stays near the module's own level
    // change instead of lifting each onset and dipping each end: once settled, the gain it applies keeps within a
    // narrow spread.
    const struct
    {
        const char* name;
        bool harmony;
        double largestSpreadDb;
    } modules[] = { { "Harmony", true, 0.3 }, { "Character", false, 1.0 } }; // measured: 0.09 and 0.42 dB

    for (const auto& module : modules)
    {
        Suite suite;
        auto& s = suite.state();
        suite.core.vocoderShifter.workerEnabled = false; // offline: repeatable
        if (module.harmony)
        {
            s.effectHarmonyOn = true;
            s.effectHarmonyVoices = { 4, 0, 0 };
            s.effectHarmonyLevels = { 1.0f, 1.0f, 1.0f };
            s.effectHarmonyMix = 0.5f;
        }
        else
        {
            s.effectCharacterOn = true;
            s.effectCharacterDrive = 0.2f; // the shift path at the voice's own pitch
            s.effectCharacterMix = s.characterMixSmoothed = 1.0f;
        }
        const auto& follower = module.harmony ? suite.core.harmonyLevelMatch : suite.core.characterLevelMatch;

        const int length = 8 * (int) rate;
        auto audio = Signals::speechLikeBursts (2, length, rate, 13);
        std::vector<double> gains;
        for (int start = 0; start < length; start += maxBlock)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (maxBlock, length - start));
            suite.core.processEffects (block);
            if (start >= 2 * (int) rate)
                gains.push_back (Measures::decibels (follower.currentGain));
        }
        const double spread = Measures::percentile (gains, 0.95) - Measures::percentile (gains, 0.05);
        std::cout << "[ measure  ] " << module.name << ": the level match's gain spreads over " << spread << " dB\n";
        EXPECT_LE (spread, module.largestSpreadDb) << module.name;
    }
}
