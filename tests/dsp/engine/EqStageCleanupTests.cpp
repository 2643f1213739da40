/*
 * Tests how EqStage lowers its MUD and BOX bands in cleanup mode: where the two centres land, how
 * deep the cut goes, which Q changes count, how the gains recover in silence and what the delta
 * copy holds. The tests prepare a stage, set it up, feed it a synthetic voice, noise or silence in
 * blocks, and then read the output or the stage's own fields. New custom centres are only marked
 * as pending when set, so the stage is settled before mudHz and boxHz are read.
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

/** Harmonics of 75 Hz up to 4 kHz at 1/k, with the one at 150 Hz (the Vocal range's MUD centre) raised by 12 dB. */
juce::AudioBuffer<float> voiceWithMudResonance (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        double x = 0.0;
        // A factor of 3.98 is 12 dB, which makes the second harmonic 3.98 / 2 = 1.99 times as
        // strong as the fundamental instead of half as strong.
        for (int k = 1; k * 75.0 <= 4000.0; ++k)
            x += (k == 2 ? 3.98 : 1.0) / k * std::sin (juce::MathConstants<double>::twoPi * 75.0 * k * i / rate);
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, (float) (0.1 * x));
    }
    return buffer;
}

// At range position 0 the centres are 150 Hz for MUD and 700 Hz for BOX, so the raised harmonic of
// the test voice sits exactly on the MUD centre.
std::unique_ptr<EqStage> cleanupStage (double sampleRate = rate)
{
    auto stage = EqStageFixture::prepared (sampleRate, tenMsBlock);
    stage->cleanupMode = true;
    stage->rangePosition = 0.0f; // Vocal
    return stage;
}
} // namespace

TEST (EqStageCleanup, CentresFollowTheVoiceRangeTuneAndOffsets)
{
    struct Case
    {
        float range, tune, mudOffset, boxOffset;
        float mudHz, boxHz;
    };
    // Over the range position the centres run evenly from 150 to 350 Hz and from 700 to 900 Hz;
    // tune and offsets then shift them in octaves. In the sixth case MUD goes down one octave and
    // up one, back to 150 Hz, while BOX goes down two, from 700 to 175 Hz. The last case would
    // give 0.15 Hz and 716800 Hz, and shows the limits of 20 Hz and 20 kHz.
    const Case cases[] = { { 0.0f, 0.0f, 0.0f, 0.0f, 150.0f, 700.0f }, { 1.0f / 3.0f, 0.0f, 0.0f, 0.0f, 216.67f, 766.67f }, { 2.0f / 3.0f, 0.0f, 0.0f, 0.0f, 283.33f, 833.33f }, { 1.0f, 0.0f, 0.0f, 0.0f, 350.0f, 900.0f }, { 1.0f, 1.0f, 0.0f, 0.0f, 700.0f, 1800.0f }, { 0.0f, -1.0f, 1.0f, -1.0f, 150.0f, 175.0f }, { 0.0f, 0.0f, -10.0f, 10.0f, 20.0f, 20000.0f } };

    for (const auto& c : cases)
    {
        auto stage = cleanupStage();
        stage->rangePosition = c.range;
        stage->cleanupTune = c.tune;
        stage->mudOffset = c.mudOffset;
        stage->boxOffset = c.boxOffset;
        EqStageFixture::settle (*stage, 0.01);
        EXPECT_NEAR (stage->mudHz, c.mudHz, 0.01f) << c.range << " " << c.tune << " " << c.mudOffset;
        EXPECT_NEAR (stage->boxHz, c.boxHz, 0.01f) << c.range << " " << c.tune << " " << c.boxOffset;
    }
}

TEST (EqStageCleanup, CustomCentresAreHeldInRangeAndReplaceTheVoiceRange)
{
    auto stage = cleanupStage();
    stage->cleanupTune = 1.0f;
    // The tune of one octave doubles both centres. BOX may reach 2000 Hz although custom centres
    // stop at 1250 Hz, because that limit holds for the stored value, before the tune.
    stage->setCustomCentres (300.0f, 1000.0f);
    EqStageFixture::settle (*stage, 0.01);
    EXPECT_FLOAT_EQ (stage->mudHz, 600.0f);
    EXPECT_FLOAT_EQ (stage->boxHz, 2000.0f);

    stage->setCustomCentres (50.0f, 5000.0f);
    EXPECT_EQ (stage->customMudHz.load(), 120.0f);
    EXPECT_EQ (stage->customBoxHz.load(), 1250.0f);
    EXPECT_TRUE (stage->cleanupRecalcPending.load());
    EqStageFixture::settle (*stage, 0.01);
    EXPECT_FALSE (stage->cleanupRecalcPending.load());

    // Both values are 0.4 Hz away from the stored 120 and 1250 Hz, so they are dropped: the stored
    // centre stays at 120 Hz and no recalculation is requested.
    stage->setCustomCentres (120.4f, 1249.6f); // within half a hertz: nothing to redo
    EXPECT_FALSE (stage->cleanupRecalcPending.load());
    EXPECT_EQ (stage->customMudHz.load(), 120.0f);
}

TEST (EqStageCleanup, AResonanceAtTheMudCentreIsCutByNineDecibelsAndNothingTwoOctavesAway)
{
    const auto input = voiceWithMudResonance (2 * (int) rate);
    auto stage = cleanupStage();
    stage->setDynamicCleanupParams (1.0f, 0.0f, 1.0f);
    const auto output = EqStageFixture::run (*stage, input, tenMsBlock);

    // Only the second second is measured, after the gains have had the first one to settle. It
    // holds whole periods of the 75 Hz harmonics.
    const int start = (int) rate, count = (int) rate;
    const auto cutDbAt = [&] (double hz)
    { return -Measures::decibels (Measures::amplitudeAt (output, 0, start, count, hz, rate) / Measures::amplitudeAt (input, 0, start, count, hz, rate)); };

    std::printf ("cleanup cut: %.3f dB at 150 Hz, %.3f dB at 600 Hz\n", cutDbAt (150.0), cutDbAt (600.0));
    EXPECT_NEAR (cutDbAt (150.0), 9.0, 0.3);
    // 600 Hz is the eighth harmonic, two octaves above the centre. The skirt of the bell still
    // reaches it, so the cut is small but not zero.
    EXPECT_LT (cutDbAt (600.0), 1.0);
    EXPECT_GT (cutDbAt (600.0), 0.0);
}

// Three stages get the same warm-up and differ only in the Q set before the second run. The step
// of 0.0005 has to leave the stored Q, the flag and the output as they were; the step of 0.002 has
// to change all three.
TEST (EqStageCleanup, AQChangeRetunesOnlyWhenItExceedsAThousandth)
{
    const auto input = voiceWithMudResonance ((int) rate);
    std::vector<juce::AudioBuffer<float>> outputs;

    for (float q : { 1.0f, 1.0005f, 1.002f })
    {
        auto stage = cleanupStage();
        stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
        EqStageFixture::run (*stage, input, tenMsBlock);
        // The warm-up has to leave the flag down, or the check after the next call would not show
        // what that call did.
        EXPECT_FALSE (stage->cleanupQChanged);

        stage->setDynamicCleanupParams (1.0f, 1.0f, q);
        EXPECT_EQ (stage->cleanupQ.load(), q == 1.002f ? q : 1.0f);
        EXPECT_EQ (stage->cleanupQChanged, q == 1.002f);
        outputs.push_back (EqStageFixture::run (*stage, input, tenMsBlock));
        EXPECT_FALSE (stage->cleanupQChanged);
    }

    const auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (0, i) != b.getSample (0, i))
                return false;
        return true;
    };
    // The comparison is exact, so even a retune to nearly the same filter would be noticed.
    EXPECT_TRUE (same (outputs[0], outputs[1]));
    EXPECT_FALSE (same (outputs[0], outputs[2]));
}

TEST (EqStageCleanup, GainsRelaxWithA25MillisecondGlideBelowMinus58Decibels)
{
    auto stage = cleanupStage();
    stage->setDynamicCleanupParams (1.0f, 0.0f, 1.0f);
    EqStageFixture::run (*stage, voiceWithMudResonance ((int) rate / 2), tenMsBlock);
    ASSERT_LT (stage->mudGain, 0.5f);

    juce::AudioBuffer<float> silence (2, tenMsBlock);
    // broadbandEnv is a power, hence 10 * log10. The loop stops at the first block below -58 dB,
    // while part of the cut is still left to relax, and gives up after 400 blocks.
    for (int n = 0; n < 400 && 10.0f * std::log10 (stage->broadbandEnv) > -58.0f; ++n)
    {
        silence.clear();
        stage->process (silence);
    }
    ASSERT_LE (10.0f * std::log10 (stage->broadbandEnv), -58.0f);
    ASSERT_LT (stage->mudGain, 0.999f) << "relaxed before the level fell";

    // The glide is measured as the distance from unity gain. After one time constant e^-1 = 0.368
    // of it is left: a gain of 0.5 would have risen to 1 - 0.5 * 0.368 = 0.816.
    const float before = 1.0f - stage->mudGain;
    juce::AudioBuffer<float> quiet (2, (int) (0.025 * rate));
    quiet.clear();
    stage->process (quiet);
    EXPECT_NEAR ((1.0f - stage->mudGain) / before, std::exp (-1.0f), 2.0e-3f);
}

TEST (EqStageCleanup, ABandPushedAboveNyquistKeepsDetecting)
{
    // At 32 kHz a BOX centre of 20 kHz lies above Nyquist: its detector is held below it, like the bell, instead of
    // going unstable and leaving the band dead.
    constexpr double lowRate = 32000.0;
    auto stage = cleanupStage (lowRate);
    // Ten octaves above 700 Hz is far past the upper limit, so the centre is held at 20 kHz, while
    // Nyquist is 16 kHz here.
    stage->boxOffset = 10.0f;
    stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
    const auto input = Signals::noise (3, 2, (int) lowRate, 0.3f);
    const auto output = EqStageFixture::run (*stage, input, tenMsBlock);

    EXPECT_EQ (stage->boxHz, 20000.0f);
    EXPECT_TRUE (std::isfinite (stage->boxEnv));
    EXPECT_LT (stage->boxGain, 0.7f) << "white noise fills the band: it is cut";
    // The cut goes no deeper than 9 dB; the extra 0.01 dB leaves room for rounding.
    EXPECT_GE (stage->boxGain, juce::Decibels::decibelsToGain (-9.01f));
    EXPECT_LT (Measures::peak (output, 0, 0, output.getNumSamples()), 1.0f);
    EXPECT_GT (Measures::rms (output), 0.5 * Measures::rms (input));
}

TEST (EqStageCleanup, TheDeltaCopyHoldsTheCleanupInputOrSilence)
{
    const auto input = voiceWithMudResonance (tenMsBlock);
    auto withDelta = cleanupStage();
    // This stage gets the same tone settings but is not switched to cleanup mode, so its output is
    // the signal that reaches the cleanup in the other stage.
    auto withoutCleanup = EqStageFixture::prepared (rate, tenMsBlock);
    for (auto* stage : { withDelta.get(), withoutCleanup.get() })
    {
        stage->setToneParams (0.5f, 0.0f, -0.5f);
        stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
    }
    withDelta->cleanupDelta = true;

    const auto beforeCleanup = EqStageFixture::run (*withoutCleanup, input, tenMsBlock);
    EqStageFixture::run (*withDelta, input, tenMsBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tenMsBlock; ++i)
            ASSERT_EQ (withDelta->deltaDryCopy.getSample (ch, i), beforeCleanup.getSample (ch, i));

    auto plain = cleanupStage();
    plain->cleanupDelta = true;
    auto dry = voiceWithMudResonance (tenMsBlock);
    plain->process (dry);
    // A silent block after a voiced one: nothing of the voice may be left in the copy.
    juce::AudioBuffer<float> cleared (2, tenMsBlock);
    cleared.clear();
    plain->process (cleared);
    EXPECT_EQ (Measures::peak (plain->deltaDryCopy, 0, 0, tenMsBlock), 0.0f);
    EXPECT_EQ (Measures::peak (plain->deltaDryCopy, 1, 0, tenMsBlock), 0.0f);
}
