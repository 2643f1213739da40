/*
 * Tests the colour section of EqStage, whose dynamic gains lift a signal and return to unity in
 * silence. Steady voices or sines run through a prepared stage in blocks, and the level of single
 * harmonics is compared between output and input, or between two harmonics of the output. The last
 * argument of setColourParams selects the character, 0 for Clean and 1 for Dirty; the four before
 * it are amounts.
 */
#include "EqStageFixture.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;

/** Runs blocks of silence until the broadband level is below -58 dB; then the dynamic gains relax undisturbed. */
void quietDown (EqStage& stage)
{
    juce::AudioBuffer<float> silence (2, tenMsBlock);
    // Stopping at the first block below the threshold keeps as much of the gain as possible for
    // the glide that is measured next. The limit of 2000 blocks ends the loop if the level never
    // falls, and the assertion then reports it.
    for (int n = 0; n < 2000 && 10.0f * std::log10 (stage.broadbandEnv) > -58.0f; ++n)
    {
        silence.clear();
        stage.process (silence);
    }
    ASSERT_LE (10.0f * std::log10 (stage.broadbandEnv), -58.0f);
}
} // namespace

TEST (EqStageColour, BoostsAVoiceInEveryJobAndNeverCuts)
{
    // A voice at 150 Hz whose harmonics lie on whole periods of the measuring window.
    const auto voice = Signals::harmonicComplex (2, 2 * (int) rate, 150.0, rate, 0.5f);
    // The first second lets the gains settle; the measurement covers the second one.
    const int start = (int) rate, count = (int) rate;

    for (bool cleanupJob : { false, true })
    {
        auto stage = EqStageFixture::prepared (rate, tenMsBlock);
        stage->cleanupMode = cleanupJob;
        stage->setColourParams (1.0f, 1.0f, 1.0f, 1.0f, 0);
        const auto output = EqStageFixture::run (*stage, voice, tenMsBlock);

        double largestBoostDb = 0.0;
        for (double hz = 150.0; hz < 0.45 * rate; hz += 150.0)
        {
            const double changeDb = Measures::decibels (Measures::amplitudeAt (output, 0, start, count, hz, rate)
                                                        / Measures::amplitudeAt (voice, 0, start, count, hz, rate));
            // The 0.01 dB of tolerance is for measuring error; a real cut at any harmonic up to
            // 0.45 * rate fails.
            EXPECT_GT (changeDb, -0.01) << hz << " Hz in job " << cleanupJob;
            largestBoostDb = std::max (largestBoostDb, changeDb);
        }
        // Without this a stage that changes nothing would pass too.
        EXPECT_GT (largestBoostDb, 3.0) << cleanupJob;

        for (float gain : stage->colourGain)
            EXPECT_GE (gain, 1.0f);
    }
}

TEST (EqStageColour, WarmthAloneLiftsTheLowEnd)
{
    const auto voice = Signals::harmonicComplex (2, 2 * (int) rate, 150.0, rate, 0.5f);
    auto stage = EqStageFixture::prepared (rate, tenMsBlock);
    stage->setColourParams (0.5f, 0.0f, 0.0f, 0.0f, 0);
    const auto output = EqStageFixture::run (*stage, voice, tenMsBlock);

    const auto changeDbAt = [&] (double hz)
    { return Measures::decibels (Measures::amplitudeAt (output, 0, (int) rate, (int) rate, hz, rate) / Measures::amplitudeAt (voice, 0, (int) rate, (int) rate, hz, rate)); };
    EXPECT_GT (changeDbAt (150.0), 1.0);
    // 6 kHz is the 40th harmonic of the voice, far above the range that this amount may touch.
    EXPECT_LT (changeDbAt (6000.0), 0.05);
}

TEST (EqStageColour, DirtyWithoutColourIsBitExactAndWithColourAddsOddHarmonics)
{
    const auto sine = Signals::sine (2, (int) rate, 1000.0, rate, 0.8f);
    const int start = (int) rate / 2, count = (int) rate / 2;

    auto untouched = EqStageFixture::prepared (rate, tenMsBlock);
    // With every amount at zero, Dirty alone must not touch a single bit.
    untouched->setColourParams (0.0f, 0.0f, 0.0f, 0.0f, 1);
    const auto passed = EqStageFixture::run (*untouched, sine, tenMsBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            ASSERT_EQ (passed.getSample (ch, i), sine.getSample (ch, i));

    double thirdHarmonicDb[2] {};
    for (int character : { 0, 1 })
    {
        auto stage = EqStageFixture::prepared (rate, tenMsBlock);
        stage->setColourParams (1.0f, 0.0f, 0.0f, 0.0f, character);
        const auto output = EqStageFixture::run (*stage, sine, tenMsBlock);
        // The third harmonic is taken relative to the fundamental, so the boost itself does not
        // count. The half second holds 500 periods of 1 kHz and 1500 of 3 kHz; -60 dB means a
        // thousandth of the fundamental.
        thirdHarmonicDb[character] = Measures::decibels (Measures::amplitudeAt (output, 1, start, count, 3000.0, rate)
                                                         / Measures::amplitudeAt (output, 1, start, count, 1000.0, rate));
    }
    EXPECT_LT (thirdHarmonicDb[0], -100.0) << "Clean is linear";
    EXPECT_GT (thirdHarmonicDb[1], -60.0) << "Dirty saturates";
}

TEST (EqStageColour, GainsRelaxWithA140MillisecondGlideBelowMinus58Decibels)
{
    const auto voice = Signals::harmonicComplex (2, (int) rate, 150.0, rate, 0.5f);
    auto stage = EqStageFixture::prepared (rate, tenMsBlock);
    stage->setColourParams (1.0f, 0.0f, 0.0f, 0.0f, 0);
    EqStageFixture::run (*stage, voice, tenMsBlock);
    ASSERT_GT (stage->colourGain[0], 1.2f);

    // The level has to be below -58 dB first, since the plain glide towards unity applies only
    // there.
    quietDown (*stage);
    const float before = stage->colourGain[0] - 1.0f;
    juce::AudioBuffer<float> silence (2, (int) (0.14 * rate));
    silence.clear();
    stage->process (silence);

    // After one time constant e^-1 = 0.368 of the excess is left: a gain of 1.2 would have fallen
    // to about 1.074.
    EXPECT_NEAR ((stage->colourGain[0] - 1.0f) / before, std::exp (-1.0f), 2.0e-3f);
}
