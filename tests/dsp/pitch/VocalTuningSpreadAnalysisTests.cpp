#include "dsp/pitch/VocalTuningProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Above 64 kHz the detector's analysis is spread over the steps after its window, so that no host block of 32 or 64
// samples carries a whole hop's work: all it finds, a window of silence or noise too, lands a fixed number of steps
// late with what the whole analysis finds.

namespace
{
constexpr double highRate = 96000.0;
constexpr int detectorStep = VocalTuningProcessor::stepLength;

/** A legato phrase of vowels with vibrato, mono, broken by a silence and by a stretch of breath noise. */
std::vector<float> phraseWithGaps()
{
    const double notes[] = { 196.0, 293.7, 246.9, 392.0, 329.6 };
    const int noteLength = (int) (0.25 * highRate), gapLength = (int) (0.1 * highRate);
    std::vector<float> phrase;
    for (int k = 0; k < 5; ++k)
    {
        const auto note = Signals::harmonicComplex (1, noteLength, notes[k], highRate, 0.3f, Signals::vowels[k % 3].formants, { 5.0, 40.0 });
        phrase.insert (phrase.end(), note.getReadPointer (0), note.getReadPointer (0) + noteLength);
        if (k == 1)
            phrase.insert (phrase.end(), (size_t) gapLength, 0.0f);
        if (k == 3)
        {
            const auto breath = Signals::whiteNoise (gapLength, 0.2f, 7);
            phrase.insert (phrase.end(), breath.begin(), breath.end());
        }
    }
    return phrase;
}

struct Reading
{
    float f0, confidence;
    bool operator== (const Reading&) const = default;
};

/** The pitch and the confidence after each host block that ends on a step, by the sample it ends at. */
std::map<int, Reading> stepReadings (const std::vector<float>& phrase, int block, bool spread)
{
    VocalTuningProcessor tuner;
    tuner.prepare (highRate);
    tuner.spreadAnalysis = spread;
    std::map<int, Reading> readings;
    for (int start = 0; start + block <= (int) phrase.size(); start += block)
    {
        tuner.updateDetectionOnly (phrase.data() + start, nullptr, block);
        if ((start + block) % detectorStep == 0)
            readings[start + block] = { tuner.detectedF0, tuner.confidence };
    }
    return readings;
}
} // namespace

TEST (VocalTuningSpreadAnalysis, AtHighRatesTheAnalysisLandsSomeStepsAfterItsWindowWithTheSameFindings)
{
    VocalTuningProcessor tuner;
    tuner.prepare (highRate);
    ASSERT_TRUE (tuner.spreadAnalysis);
    tuner.prepare (48000.0);
    EXPECT_FALSE (tuner.spreadAnalysis) << "whole at the usual rates";

    const auto phrase = phraseWithGaps();
    const auto whole = stepReadings (phrase, detectorStep, false);
    const auto spread = stepReadings (phrase, detectorStep, true);

    const int lag = VocalTuningProcessor::spreadSteps * detectorStep;
    int changes = 0, unvoiced = 0;
    for (const auto& [end, reading] : spread)
    {
        if (end <= lag)
            continue;
        ASSERT_EQ (reading, whole.at (end - lag)) << "at sample " << end;
        changes += whole.at (end) == whole.at (end - detectorStep) ? 0 : 1;
        unvoiced += whole.at (end).f0 == 0.0f ? 1 : 0;
    }
    EXPECT_GT (changes, 50) << "the phrase moved the pitch at many analyses";
    EXPECT_GT (unvoiced, 50) << "the silence and the breath dropped the pitch";
}

TEST (VocalTuningSpreadAnalysis, TheSpreadAnalysisIsTheSameAtAnyHostBlock)
{
    const auto phrase = phraseWithGaps();
    const auto atStep = stepReadings (phrase, detectorStep, true);
    for (int block : { 32, 64, 160, 4096 })
        for (const auto& [end, reading] : stepReadings (phrase, block, true))
            ASSERT_EQ (reading, atStep.at (end)) << "blocks of " << block << ", at sample " << end;
}
