/*
 * Pins down how the EQ stage behaves over time: when gain ramps land, when a band stops running,
 * and what setters, preparation and the enabled flag leave behind. Many tests build two stages, or
 * run one against its own input, and demand identical samples, since a filter that still runs or a
 * gain slightly off its target would change them. Settling on silence first matters in these
 * comparisons, because it finishes the ramps without leaving anything in the filters. Other tests
 * read the smoothed gains and dirty flags directly.
 */
#include "EqStageFixture.h"
#include "support/ChunkInvariance.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares values with !=, so 0.0 and -0.0 count as equal and a NaN differs even from itself. The
// loops follow the size of a, so b must have at least as many channels and samples.
bool bitEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

/** Level change in dB of a block against its input at hz over the block (a whole number of periods). */
double gainDbAt (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double hz, double rate)
{
    const int n = input.getNumSamples();
    return Measures::decibels (Measures::amplitudeAt (output, 0, 0, n, hz, rate) / Measures::amplitudeAt (input, 0, 0, n, hz, rate));
}
} // namespace

// With 512-sample blocks the ramp ends 370 samples into the second block. No further block runs
// before the impulse, so the responses match only if the filter already uses the final 6 dB there,
// not a value from partway through the ramp.
TEST (EqStage, AParametricGainChangeLandsOnItsTargetWhenTheRampEnds)
{
    // 882 samples at 44.1 kHz: the ramp ends inside the first 1024-sample block, and inside the second 512-sample one.
    for (int blockSize : { 1024, 512 })
    {
        auto moved = EqStageFixture::prepared (44100.0, blockSize);
        auto settled = EqStageFixture::prepared (44100.0, blockSize);
        settled->setPeqBand (2, true, 800.0f, 6.0f, 2.0f, EqStage::Bell);
        EqStageFixture::settle (*settled);

        moved->setPeqBand (2, true, 800.0f, 6.0f, 2.0f, EqStage::Bell);
        EqStageFixture::settle (*moved, 882.0 / 44100.0); // one block of 1024, or two of 512
        EXPECT_EQ (moved->peqGainDb[2].getCurrentValue(), 6.0f) << blockSize;
        EXPECT_EQ (EqStageFixture::impulseResponse (*moved, blockSize), EqStageFixture::impulseResponse (*settled, blockSize)) << blockSize;
    }
}

TEST (EqStage, ASwitchedOffBellFadesOverTwentyMillisecondsAndACutStopsAtOnce)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 96; // 2 ms
    // Two whole periods fit into the 96 samples, so running the same block again and again feeds
    // the filter an unbroken sine.
    const auto tone = Signals::sine (2, blockSize, 1000.0, rate, 0.1f);

    for (auto type : { EqStage::Bell, EqStage::LowCut })
    {
        auto stage = EqStageFixture::prepared (rate, blockSize);
        // The tone sits at the bell's centre, or well below the low cut's 3 kHz, so either band
        // clearly changes it while it runs.
        const float hz = type == EqStage::Bell ? 1000.0f : 3000.0f;
        const float gainDb = type == EqStage::Bell ? 6.0f : 0.0f;
        stage->setPeqBand (0, true, hz, gainDb, 1.0f, type);
        EqStageFixture::settle (*stage);
        for (int n = 0; n < 20; ++n)
            ASSERT_FALSE (bitEqual (EqStageFixture::run (*stage, tone, blockSize), tone));

        stage->setPeqBand (0, false, hz, gainDb, 1.0f, type);
        std::vector<bool> untouched;
        for (int n = 0; n < 12; ++n)
            untouched.push_back (bitEqual (EqStageFixture::run (*stage, tone, blockSize), tone));

        if (type == EqStage::Bell)
        {
            // The first nine blocks after the switch, up to 18 ms, must still differ from the
            // tone. The tenth, from 18 to 20 ms, in which the ramp lands, must already pass it
            // unchanged.
            EXPECT_EQ (std::count (untouched.begin(), untouched.begin() + 9, true), 0) << "faded out before 18 ms";
            EXPECT_TRUE (untouched[9]) << "still running after 20 ms";
        }
        else
        {
            // A cut has no gain to fade, so even the first block after the switch has to come out
            // untouched.
            EXPECT_EQ (std::count (untouched.begin(), untouched.end(), false), 0) << "a cut stops at once";
        }
    }
}

TEST (EqStage, ToneBandsActWhateverTheJob)
{
    constexpr double rate = 48000.0;
    const auto tone = Signals::sine (2, 4800, 210.0, rate, 0.1f); // 21 whole periods

    for (bool cleanupJob : { false, true })
    {
        auto stage = EqStageFixture::prepared (rate, 4800);
        stage->cleanupMode = cleanupJob;
        stage->toneHz[0] = 210.0f;
        // Tone amounts scale to 12 dB at 1.0, so 0.5 asks for the 6 dB expected below.
        stage->setToneParams (0.5f, 0.0f, 0.0f);
        EqStageFixture::settle (*stage);
        EqStageFixture::run (*stage, tone, 4800); // the filter's onset
        EXPECT_NEAR (gainDbAt (tone, EqStageFixture::run (*stage, tone, 4800), 210.0, rate), 6.0, 0.05) << cleanupJob;
    }
}

TEST (EqStage, AToneBandWithinATenthOfADecibelOfFlatIsNotRun)
{
    // Noise shows up a filter at any frequency, so an exact match means that none of the three
    // bands ran, though their gains are not zero.
    auto stage = EqStageFixture::prepared (48000.0, 512);
    stage->setToneParams (0.005f, -0.005f, 0.008f); // 0.06, -0.06 and 0.096 dB
    EqStageFixture::settle (*stage);
    const auto input = Signals::noise (5, 2, 512, 0.3f);

    EXPECT_TRUE (bitEqual (EqStageFixture::run (*stage, input, 512), input));
}

TEST (EqStage, AMovedToneFrequencyTakesEffectInTheNextBlock)
{
    constexpr double rate = 48000.0;
    auto moved = EqStageFixture::prepared (rate, 512);
    auto reference = EqStageFixture::prepared (rate, 512);
    for (auto* stage : { moved.get(), reference.get() })
        stage->setToneParams (0.5f, 0.0f, 0.0f);
    reference->toneHz[0] = 200.0f;
    EqStageFixture::settle (*moved);
    EqStageFixture::settle (*reference);

    // The frequency is written straight into the field, with no setter and no settling before the
    // impulse. Both gains have already landed at 6 dB, so the frequency is the one thing left to
    // catch up.
    moved->toneHz[0] = 200.0f;
    EXPECT_EQ (EqStageFixture::impulseResponse (*moved, 512), EqStageFixture::impulseResponse (*reference, 512));
}

TEST (EqStage, ACutToneBandFiltersOnlyWhileItsGainIsAwayFromFlat)
{
    constexpr double rate = 48000.0;
    const auto input = Signals::sine (2, 4800, 50.0, rate, 0.3f);
    std::vector<juce::AudioBuffer<float>> outputs;

    for (float body : { 0.0f, 0.005f, 0.05f, 1.0f }) // 0, 0.06, 0.6 and 12 dB
    {
        auto stage = EqStageFixture::prepared (rate, 4800);
        stage->toneType[0] = EqStage::LowCut;
        stage->toneHz[0] = 250.0f;
        stage->setToneParams (body, 0.0f, 0.0f);
        EqStageFixture::settle (*stage);
        outputs.push_back (EqStageFixture::run (*stage, input, 4800));
    }

    EXPECT_TRUE (bitEqual (outputs[0], input));
    EXPECT_TRUE (bitEqual (outputs[1], input));
    EXPECT_LT (Measures::rms (outputs[2]), 0.2 * Measures::rms (input)); // 50 Hz is cut
    EXPECT_TRUE (bitEqual (outputs[2], outputs[3])) << "the size of the gain changes nothing";
}

// Each block size gets its own stage, settled before the noise starts, so no ramp is under way
// while the outputs are compared. The tolerance allows for rounding, unlike the exact comparisons
// above.
TEST (EqStage, SettledBandsGiveTheSameOutputHoweverTheBlockIsCut)
{
    const auto input = Signals::noise (11, 2, 8192, 0.3f);
    ChunkInvariance::expectInvariant (
        input,
        [] (int maxBlockSize)
        {
            auto stage = EqStageFixture::prepared (48000.0, maxBlockSize);
            stage->setToneParams (0.25f, -0.5f, 0.75f);
            stage->setPeqBand (0, true, 90.0f, 0.0f, 0.7f, EqStage::LowCut);
            stage->setPeqBand (4, true, 2500.0f, -9.0f, 4.0f, EqStage::Bell);
            stage->setPeqBand (7, true, 14000.0f, 0.0f, 0.7f, EqStage::HighCut);
            EqStageFixture::settle (*stage, 0.25);
            return stage;
        },
        [] (auto& stage, juce::AudioBuffer<float>& chunk)
        { stage->process (chunk); },
        1.0e-6f);
}

// Every target is moved away from zero before the stage is switched off. The current values must
// still be zero after a block, which shows that the ramps wait instead of advancing unheard.
TEST (EqStage, OffStageLeavesAudioAndRampsAlone)
{
    auto stage = EqStageFixture::prepared (48000.0, 512);
    stage->setToneParams (1.0f, 1.0f, 1.0f);
    stage->setPeqBand (0, true, 1000.0f, 12.0f, 1.0f, EqStage::Bell);
    stage->setColourParams (1.0f, 1.0f, 1.0f, 1.0f, 1);
    stage->cleanupMode = true;
    stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
    stage->enabled = false;

    const auto input = Signals::noise (2, 2, 512, 0.3f);
    EXPECT_TRUE (bitEqual (EqStageFixture::run (*stage, input, 512), input));
    EXPECT_EQ (stage->toneGainDb[0].getCurrentValue(), 0.0f);
    EXPECT_EQ (stage->peqGainDb[0].getCurrentValue(), 0.0f);
    EXPECT_EQ (stage->colourAmount[0].getCurrentValue(), 0.0f);
    EXPECT_EQ (stage->broadbandEnv, 0.0f);
}

TEST (EqStage, SettersHoldTheirValuesInRangeAndIgnoreTinyMoves)
{
    EqStage stage;
    stage.setPeqBand (5, true, 5.0f, 30.0f, 50.0f, 9);
    EXPECT_EQ (stage.peqBands[5].freqHz, 20.0f);
    EXPECT_EQ (stage.peqBands[5].gainDb, 18.0f);
    EXPECT_EQ (stage.peqBands[5].q, 10.0f);
    EXPECT_EQ (stage.peqBands[5].type, EqStage::HighCut);
    EXPECT_TRUE (stage.peqDirty);

    stage.peqDirty = false;
    // Moves of 0.05 Hz, 0.005 dB and 0.0005 in Q are too small to count: the flag stays clear and
    // the record keeps 20 Hz, not 20.05.
    stage.setPeqBand (5, true, 20.05f, 17.995f, 9.9995f, 4);
    EXPECT_FALSE (stage.peqDirty);
    EXPECT_EQ (stage.peqBands[5].freqHz, 20.0f);

    stage.setDynamicCleanupParams (-1.0f, 2.0f, 9.0f);
    EXPECT_EQ (stage.mudAmount.getTargetValue(), 0.0f);
    EXPECT_EQ (stage.boxAmount.getTargetValue(), 1.0f);
    EXPECT_EQ (stage.cleanupQ.load(), 3.5f);

    stage.setColourParams (-1.0f, 0.5f, 2.0f, 0.25f, 0);
    EXPECT_EQ (stage.colourAmount[0].getTargetValue(), 0.0f);
    EXPECT_EQ (stage.colourAmount[2].getTargetValue(), 1.0f);
    // New amounts alone do not mark the colour filters dirty.
    EXPECT_FALSE (stage.colourDirty);
}

TEST (EqStage, PreparationRestartsTheParametricGainsAndKeepsTheRecords)
{
    auto stage = EqStageFixture::prepared (48000.0, 512);
    stage->setPeqBand (1, true, 300.0f, -6.0f, 1.0f, EqStage::LowShelf);
    stage->setToneParams (0.5f, 0.0f, 0.0f);
    EqStageFixture::settle (*stage);

    stage->prepare ({ 96000.0, 256, 2 });
    EXPECT_EQ (stage->peqGainDb[1].getCurrentValue(), 0.0f);
    EXPECT_EQ (stage->peqGainDb[1].getTargetValue(), 0.0f);
    EXPECT_EQ (stage->peqBands[1].freqHz, 300.0f);
    // Unlike the parametric gains, a tone gain comes through preparation at its full value,
    // without ramping again.
    EXPECT_EQ (stage->toneGainDb[0].getCurrentValue(), 6.0f);
    EXPECT_TRUE (stage->peqDirty);

    // These are the values already on record, so the setter must renew the gain's target even when
    // nothing in the band has changed; otherwise the band would stay at 0 dB after a preparation.
    stage->setPeqBand (1, true, 300.0f, -6.0f, 1.0f, EqStage::LowShelf);
    EXPECT_TRUE (stage->peqGainDb[1].isSmoothing()); // back to its target over 20 ms at the new rate
    // 20 ms at 96 kHz is 1920 samples, which takes eight blocks of 256.
    EqStageFixture::settle (*stage, 0.02);
    EXPECT_EQ (stage->peqGainDb[1].getCurrentValue(), -6.0f);
}
