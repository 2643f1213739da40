#include <gtest/gtest.h>

#include "processor/InputUtility.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
using HostSettings::rate;

/** Steady-state gain in dB of the stage at a frequency, measured on a long sine. */
double gainAtDb (InputUtility& stage, const InputSettings& settings, double hz)
{
    const int length = 48000;
    auto buffer = Signals::sine (2, length, hz, rate);
    ChunkInvariance::runInChunks (buffer, 480, [&] (juce::AudioBuffer<float>& chunk)
                                  { stage.process (chunk, 2, chunk.getNumSamples(), settings); });

    const int tail = length / 2;
    return Measures::decibels (Measures::rms (buffer, 0, tail, tail) * std::sqrt (2.0));
}

InputSettings filters (bool highPass, float highPassHz, bool lowPass, float lowPassHz)
{
    InputSettings s;
    s.highPassOn = highPass;
    s.highPassHz = highPassHz;
    s.lowPassOn = lowPass;
    s.lowPassHz = lowPassHz;
    return s;
}
} // namespace

TEST (InputUtility, FiltersAreThreeDecibelsDownAtTheirCutoffs)
{
    struct Case
    {
        bool highPass;
        float cutoff;
    };
    for (const auto& c : { Case { true, 80.0f }, Case { true, 150.0f }, Case { false, 3000.0f }, Case { false, 12000.0f } })
    {
        InputUtility stage;
        stage.prepare (rate);
        const auto settings = filters (c.highPass, c.cutoff, ! c.highPass, c.cutoff);
        EXPECT_NEAR (gainAtDb (stage, settings, c.cutoff), -3.01, 0.05) << (c.highPass ? "high-pass " : "low-pass ") << c.cutoff;

        InputUtility passband;
        passband.prepare (rate);
        EXPECT_NEAR (gainAtDb (passband, settings, c.highPass ? c.cutoff * 8.0 : c.cutoff / 8.0), 0.0, 0.05);
    }
}

TEST (InputUtility, CutoffChangeGlidesGeometricallyOverTwentyFiveMilliseconds)
{
    InputUtility stage;
    stage.prepare (rate);
    juce::AudioBuffer<float> chunk (2, 100);
    chunk.clear();

    stage.process (chunk, 2, 100, filters (true, 80.0f, false, 20000.0f)); // switched on: jumps to 80
    EXPECT_FLOAT_EQ (stage.getHighPassCutoff(), 80.0f);

    const auto glide = filters (true, 160.0f, false, 20000.0f);
    stage.process (chunk, 2, 100, glide);
    EXPECT_NEAR (stage.getHighPassCutoff(), 80.0f * std::pow (2.0f, 100.0f / 1200.0f), 0.01f);

    for (int done = 200; done < 1200; done += 100)
        stage.process (chunk, 2, 100, glide);
    EXPECT_NEAR (stage.getHighPassCutoff(), 80.0f * std::pow (2.0f, 1100.0f / 1200.0f), 0.01f);

    stage.process (chunk, 2, 100, glide); // sample 1200: the glide ends exactly on target
    EXPECT_FLOAT_EQ (stage.getHighPassCutoff(), 160.0f);
}

TEST (InputUtility, HighPassStaysFiftyHertzBelowTheLowPass)
{
    InputUtility stage;
    stage.prepare (rate);
    juce::AudioBuffer<float> chunk (2, 64);
    chunk.clear();

    stage.process (chunk, 2, 64, filters (true, 500.0f, true, 520.0f));
    EXPECT_FLOAT_EQ (stage.getHighPassCutoff(), 470.0f);
    EXPECT_FLOAT_EQ (stage.getLowPassCutoff(), 520.0f);

    InputUtility clamped;
    clamped.prepare (rate);
    clamped.process (chunk, 2, 64, filters (true, 5.0f, true, 100.0f)); // low-pass floor 200, high-pass floor 20
    EXPECT_FLOAT_EQ (clamped.getHighPassCutoff(), 20.0f);
    EXPECT_FLOAT_EQ (clamped.getLowPassCutoff(), 200.0f);
}

TEST (InputUtility, GainRampsLinearlyFromTheLastChunksGain)
{
    InputUtility stage;
    stage.prepare (rate);
    juce::AudioBuffer<float> chunk (2, 100);

    InputSettings settings;
    settings.gain = 2.0f;
    chunk.clear();
    for (int i = 0; i < 100; ++i)
        chunk.setSample (0, i, 1.0f);
    stage.process (chunk, 2, 100, settings);

    EXPECT_FLOAT_EQ (chunk.getSample (0, 0), 1.0f);
    EXPECT_NEAR (chunk.getSample (0, 50), 1.5f, 1e-5f);
    EXPECT_NEAR (chunk.getSample (0, 99), 1.99f, 1e-5f);

    for (int i = 0; i < 100; ++i)
        chunk.setSample (0, i, 1.0f);
    stage.process (chunk, 2, 100, settings);
    EXPECT_FLOAT_EQ (chunk.getSample (0, 0), 2.0f);
    EXPECT_FLOAT_EQ (chunk.getSample (0, 99), 2.0f);
}

TEST (InputUtility, APreparedStageStartsAtTheGainItsSettingsAsk)
{
    struct Case
    {
        bool enabled;
        float gain, expected;
    };
    // A disabled stage passes at unity whatever its gain says.
    for (const auto& c : { Case { true, 0.5f, 0.5f }, Case { true, 2.0f, 2.0f }, Case { false, 0.5f, 1.0f } })
    {
        InputSettings settings;
        settings.enabled = c.enabled;
        settings.gain = c.gain;
        InputUtility stage;
        stage.prepare (rate, settings);
        EXPECT_FLOAT_EQ (stage.getCurrentGain(), c.expected);

        juce::AudioBuffer<float> chunk (2, 100);
        Signals::fill (chunk, 0.25f);
        stage.process (chunk, 2, 100, settings);
        for (int i : { 0, 50, 99 })
            EXPECT_FLOAT_EQ (chunk.getSample (0, i), 0.25f * c.expected) << "gain " << c.gain << " at sample " << i;
    }
}

TEST (InputUtility, DisabledStageRampsToUnityAndOnlySumsToMono)
{
    InputUtility stage;
    stage.prepare (rate);
    juce::AudioBuffer<float> chunk (2, 100);

    InputSettings settings;
    settings.gain = 0.5f;
    settings.invertPolarity = true;
    settings.highPassOn = true;
    settings.highPassHz = 200.0f;
    chunk.clear();
    stage.process (chunk, 2, 100, settings); // gain now 0.5

    settings.enabled = false;
    settings.mono = true;
    for (int i = 0; i < 100; ++i)
    {
        chunk.setSample (0, i, 1.0f);
        chunk.setSample (1, i, 0.0f);
    }
    stage.process (chunk, 2, 100, settings);

    // Gain ramps 0.5 -> 1 over the chunk, then the channels are summed; no polarity, no filter.
    EXPECT_NEAR (chunk.getSample (0, 0), 0.25f, 1e-6f);
    EXPECT_NEAR (chunk.getSample (1, 0), 0.25f, 1e-6f);
    EXPECT_NEAR (chunk.getSample (0, 99), 0.4975f, 1e-5f);
    EXPECT_FLOAT_EQ (stage.getCurrentGain(), 1.0f);
}

TEST (InputUtility, PolarityFlipsEveryChannelButFiltersOnlyTheFirstTwo)
{
    InputUtility stage;
    stage.prepare (rate);
    juce::AudioBuffer<float> chunk (3, 64);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            chunk.setSample (ch, i, 1.0f);

    auto settings = filters (true, 200.0f, false, 20000.0f);
    settings.invertPolarity = true;
    stage.process (chunk, 3, 64, settings);

    EXPECT_FLOAT_EQ (chunk.getSample (2, 63), -1.0f); // polarity only
    EXPECT_GT (chunk.getSample (0, 63), -0.99f);      // the high-pass lets DC decay
    EXPECT_FLOAT_EQ (chunk.getSample (0, 63), chunk.getSample (1, 63));
}

TEST (InputUtilityDeathTest, FilterTestSwitchPinsTheCutoffs)
{
    // The switch is read once per process, so it is tried in a fresh child process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            setenv ("CV_INPUT_FILTER_TEST", "1", 1);
            InputUtility stage;
            stage.prepare (rate);
            juce::AudioBuffer<float> chunk (2, 64);
            chunk.clear();
            stage.process (chunk, 2, 64, filters (true, 80.0f, true, 20000.0f));
            std::exit (stage.getHighPassCutoff() == 300.0f && stage.getLowPassCutoff() == 3000.0f ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (InputUtility, ImpulseResponseIsASecondOrderButterworth)
{
    // Both filters on: a band between two Butterworth slopes, -3 dB at each cut-off, |H|^2 = 1 / (1 + r^-4) and
    // 1 / (1 + r^4) with r the ratio of the prewarped frequencies.
    InputUtility stage;
    stage.prepare (rate);
    auto impulse = Signals::impulse (2, 32768);
    stage.process (impulse, 2, impulse.getNumSamples(), filters (true, 100.0f, true, 8000.0f));

    const auto response = Measures::magnitudeResponse (impulse.getReadPointer (0), impulse.getNumSamples(), rate);
    EXPECT_NEAR (response.decibelsAt (100.0), -3.01, 0.1);
    EXPECT_NEAR (response.decibelsAt (8000.0), -3.01, 0.1);
    EXPECT_NEAR (response.decibelsAt (900.0), 0.0, 0.05);
    EXPECT_NEAR (response.decibelsAt (25.0), -24.1, 0.5);
    EXPECT_NEAR (response.decibelsAt (16000.0), -19.1, 0.3); // warped by the bilinear transform: tan ratio 3
}

TEST (InputUtility, SteadySettingsGiveTheSameOutputWhateverTheChunkSize)
{
    // A gain change ramps over one chunk, so only steady settings can be the same in every cutting. Speech-like bursts
    // between digital silences, where the filters' states fade toward zero: no state is touched at a chunk's end (as
    // the framework's block loop would, snapping states near zero to zero).
    auto settings = filters (true, 120.0f, true, 9000.0f);
    settings.invertPolarity = true;
    ChunkInvariance::expectInvariant (
        Signals::speechLikeBursts (2, 24000, rate, 4),
        [] (int)
        {
            auto stage = std::make_unique<InputUtility>();
            stage->prepare (rate);
            return stage;
        },
        [&] (auto& stage, juce::AudioBuffer<float>& chunk)
        { stage->process (chunk, 2, chunk.getNumSamples(), settings); });
}
