#include "dsp/pitch/VocalTuningProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// The key detector: the history it keeps, when it scores, what it finds and what Find Key forgets.

namespace
{
constexpr int c = 0, d = 2, e = 4, f = 5, g = 7, a = 9, b = 11;
const int cMajor[] = { c, d, e, f, g, a, b };

/** A history of equal weight on the notes of C major, times a factor per pitch class. */
std::array<float, 12> cMajorHistogram (float weightEach, int heavier = -1)
{
    std::array<float, 12> histogram {};
    for (int pc : cMajor)
        histogram[(size_t) pc] = weightEach * (pc == heavier ? 2.0f : 1.0f);
    return histogram;
}

/** A history shaped like a key profile (weights per semitone above the tonic), rotated to a tonic. */
std::array<float, 12> profileHistogram (const std::array<float, 12>& profile, int tonic)
{
    std::array<float, 12> histogram {};
    for (int k = 0; k < 12; ++k)
        histogram[(size_t) ((tonic + k) % 12)] = 1000.0f * profile[(size_t) k];
    return histogram;
}

constexpr std::array<float, 12> majorProfile { 0.238f, 0.006f, 0.111f, 0.006f, 0.137f, 0.094f, 0.016f, 0.214f, 0.009f, 0.080f, 0.008f, 0.081f };
constexpr std::array<float, 12> minorProfile { 0.220f, 0.006f, 0.104f, 0.123f, 0.019f, 0.103f, 0.012f, 0.214f, 0.062f, 0.022f, 0.061f, 0.052f };

/** A tuner with a key in force (found three scoring passes ago) and a history to score. */
void holdKey (VocalTuningProcessor& tuner, int key, int scale, const std::array<float, 12>& histogram)
{
    tuner.keyValid = true;
    tuner.detectedKey = key;
    tuner.detectedScale = scale;
    tuner.keyStability = 3;
    tuner.pitchClassHistogram = histogram;
}

/** Adds observations of one note with a confidence. */
void observe (VocalTuningProcessor& tuner, float note, int calls, float confidence = 0.9f)
{
    for (int i = 0; i < calls; ++i)
        tuner.accumulateKeyHistory (note, confidence);
}
} // namespace

TEST (VocalTuningKey, EachObservationAddsAConfidenceWeightToItsPitchClass)
{
    struct Case
    {
        float note, confidence;
        int pitchClass;
        float weight;
    };
    const Case cases[] = {
        { 61.2f, 0.9f, 1, 1.08f }, // (0.9 - 0.45) x 2.4
        { 61.2f, 1.0f, 1, 1.2f },  // at most 1.2
        { 61.2f, 0.5f, 1, 0.4f },  // at least 0.4
        { 71.5f, 0.9f, 0, 1.08f }, // halves round away from zero: 72, a C
        { 35.7f, 0.9f, 0, 1.08f }, // 36
    };
    for (const auto& x : cases)
    {
        VocalTuningProcessor tuner;
        tuner.pitchClassHistogram[3] = 10.0f;
        tuner.historyWeight = 10.0f;
        tuner.accumulateKeyHistory (x.note, x.confidence);
        EXPECT_FLOAT_EQ (tuner.pitchClassHistogram[(size_t) x.pitchClass], x.weight) << x.note;
        EXPECT_FLOAT_EQ (tuner.pitchClassHistogram[3], 10.0f * 0.99995f);
        EXPECT_FLOAT_EQ (tuner.historyWeight, 10.0f * 0.99995f + x.weight);
        EXPECT_EQ (tuner.runPitchClass, x.pitchClass);
        EXPECT_EQ (tuner.runLength, 1);
    }
}

TEST (VocalTuningKey, ScoringRunsOnEveryEighthCallAndNeedsAHistoryOf100)
{
    VocalTuningProcessor little;
    observe (little, 60.0f, 64);
    EXPECT_FALSE (little.keyValid); // a sum of about 69

    VocalTuningProcessor tuner;
    tuner.pitchClassHistogram = cMajorHistogram (20.0f);
    tuner.historyWeight = 140.0f;
    tuner.detectedKey = 5;
    observe (tuner, 60.0f, 7);
    EXPECT_FALSE (tuner.keyValid);
    observe (tuner, 60.0f, 1);
    ASSERT_TRUE (tuner.keyValid);
    EXPECT_EQ (tuner.detectedKey, c);
    EXPECT_EQ (tuner.keyStability, 0); // a new key

    for (int pass = 1; pass <= 2; ++pass)
    {
        observe (tuner, 60.0f, 7);
        EXPECT_EQ (tuner.keyStability, pass - 1);
        observe (tuner, 60.0f, 1);
        EXPECT_EQ (tuner.keyStability, pass);
    }
    EXPECT_EQ (tuner.runLength, 24);
}

TEST (VocalTuningKey, TheHistogramsShapeAndTheThirdsDecideTheKey)
{
    struct Case
    {
        const char* what;
        std::array<float, 12> histogram, heldNotes;
        int key, scale;
    };
    std::array<float, 12> heldOnA {};
    heldOnA[a] = 10.0f;
    const Case cases[] = {
        { "equal weight on C major: C leads the tied C, D and E", cMajorHistogram (20.0f), {}, c, 0 },
        { "the same with double weight on A: A minor", cMajorHistogram (20.0f, a), {}, a, 1 },
        { "held notes on A weigh in", cMajorHistogram (20.0f), heldOnA, a, 1 },
        { "a history shaped like the major profile on E flat", profileHistogram (majorProfile, 3), {}, 3, 0 },
        { "a history shaped like the minor profile on F sharp", profileHistogram (minorProfile, 6), {}, 6, 1 },
        // Led by A, C sharp and B, this history fits the minor profile far better on F sharp, A's relative minor.
        { "a relative minor that fits clearly better", { 40, 70, 0, 30, 10, 50, 60, 20, 0, 80, 0, 70 }, {}, 6, 1 },
    };

    for (const auto& x : cases)
    {
        VocalTuningProcessor tuner;
        tuner.detectedKey = 5;
        tuner.pitchClassHistogram = x.histogram;
        tuner.noteHistogram = x.heldNotes;
        for (float n : x.heldNotes)
            tuner.noteCountTotal += n;
        tuner.scoreKey();
        EXPECT_TRUE (tuner.keyValid) << x.what;
        EXPECT_EQ (tuner.detectedKey, x.key) << x.what;
        EXPECT_EQ (tuner.detectedScale, x.scale) << x.what;
    }
}

TEST (VocalTuningKey, AKeyInForceStaysUnlessTheNewOneScoresClearlyBetter)
{
    // A minor holds the notes of C major: on a C major history it scores within 0.08 and stays, without gaining
    // stability.
    VocalTuningProcessor tuner;
    holdKey (tuner, a, 1, cMajorHistogram (20.0f));
    tuner.scoreKey();
    EXPECT_EQ (tuner.detectedKey, a);
    EXPECT_EQ (tuner.keyStability, 3);

    // With C major in force, A minor with double weight on A is clearly better: taken, stability restarts.
    tuner.detectedKey = c;
    tuner.detectedScale = 0;
    tuner.pitchClassHistogram = cMajorHistogram (20.0f, a);
    tuner.scoreKey();
    EXPECT_EQ (tuner.detectedKey, a);
    EXPECT_EQ (tuner.detectedScale, 1);
    EXPECT_EQ (tuner.keyStability, 0);
}

TEST (VocalTuningKey, AKeyThatLeavesOutASungNoteLosesToOneThatHoldsThemAll)
{
    // C E F G B with E sung most: E minor leads on the weights but leaves out F, which the tuner would then pull to E
    // or F sharp; C major holds every note. And G major in force on a C major history, where every F would be pulled
    // away, gives way to C major.
    VocalTuningProcessor tuner;
    tuner.detectedKey = 5;
    tuner.pitchClassHistogram = { 180, 0, 0, 0, 270, 180, 0, 140, 0, 0, 0, 240 };
    tuner.scoreKey();
    EXPECT_EQ (tuner.detectedKey, c);
    EXPECT_EQ (tuner.detectedScale, 0);

    VocalTuningProcessor inForce;
    holdKey (inForce, g, 0, cMajorHistogram (20.0f));
    inForce.scoreKey();
    EXPECT_EQ (inForce.detectedKey, c);
    EXPECT_EQ (inForce.keyStability, 0);
}

TEST (VocalTuningKey, ASungThirdMovesTheKeyInForceToTheOtherModeOfItsTonic)
{
    // A major was taken before any third was sung; then A C D E G with A the most sung: the minor third decides, and
    // the score, which cannot tell the two modes of A apart, does not hold the major against it.
    VocalTuningProcessor tuner;
    holdKey (tuner, a, 0, { 30, 0, 30, 0, 30, 0, 0, 30, 0, 40, 0, 0 });
    tuner.scoreKey();
    EXPECT_EQ (tuner.detectedKey, a);
    EXPECT_EQ (tuner.detectedScale, 1);
    EXPECT_EQ (tuner.keyStability, 0);

    tuner.scoreKey();
    EXPECT_EQ (tuner.keyStability, 1);
}

TEST (VocalTuningKey, FindKeyKeepsAQuarterOfTheHistoryAndForgetsTheKeyUntilItIsStableAgain)
{
    VocalTuningProcessor tuner;
    tuner.pitchClassHistogram = cMajorHistogram (60.0f);
    tuner.historyWeight = 420.0f;
    tuner.noteHistogram[c] = 8.0f;
    tuner.noteCountTotal = 8.0f;
    for (int pass = 0; pass < 6; ++pass)
        observe (tuner, 60.0f, 8);
    ASSERT_TRUE (tuner.keyIsStable());
    const auto before = tuner.pitchClassHistogram;
    const float weightBefore = tuner.historyWeight, heldBefore = tuner.noteCountTotal;

    tuner.findKeyReset();
    EXPECT_FALSE (tuner.keyValid);
    EXPECT_FALSE (tuner.keyIsStable());
    EXPECT_EQ (tuner.keyStability, 0);
    EXPECT_EQ (tuner.scoreCounter, 0);
    EXPECT_EQ (tuner.runLength, 0);
    EXPECT_EQ (tuner.runPitchClass, -1);
    EXPECT_FLOAT_EQ (tuner.pitchClassHistogram[c], 0.25f * before[c]);
    EXPECT_FLOAT_EQ (tuner.historyWeight, 0.25f * weightBefore);
    EXPECT_FLOAT_EQ (tuner.noteHistogram[c], 0.25f * heldBefore);
    EXPECT_FLOAT_EQ (tuner.noteCountTotal, 0.25f * heldBefore);
    EXPECT_EQ (tuner.detectedKey, c); // kept, but not reported

    // A quarter of 420 is above 100: the next pass finds the key again; it is stable only after five more passes
    // and once the history weighs more than 220.
    observe (tuner, 60.0f, 8);
    EXPECT_TRUE (tuner.keyValid);
    int passes = 1;
    while (! tuner.keyIsStable() && passes < 1000)
    {
        observe (tuner, 60.0f, 8);
        ++passes;
    }
    EXPECT_GT (tuner.historyWeight, 220.0f);
    EXPECT_GT (passes, 5);

    // With less than 100 left no key is found at all.
    VocalTuningProcessor quiet;
    quiet.pitchClassHistogram = cMajorHistogram (50.0f); // 350, a quarter is 87.5
    quiet.findKeyReset();
    observe (quiet, 60.0f, 8);
    EXPECT_FALSE (quiet.keyValid);
}

TEST (VocalTuningKey, ScaleDegreesComeFromTheTableWithTheIndexClamped)
{
    const std::vector<std::vector<int>> table = {
        { 0, 2, 4, 5, 7, 9, 11 },
        { 0, 2, 3, 5, 7, 8, 10 },
        { 0, 2, 3, 5, 7, 8, 11 },
        { 0, 2, 3, 5, 7, 9, 11 },
        { 0, 2, 3, 5, 7, 9, 10 },
        { 0, 1, 3, 5, 7, 8, 10 },
        { 0, 2, 4, 6, 7, 9, 11 },
        { 0, 2, 4, 5, 7, 9, 10 },
        { 0, 2, 4, 7, 9 },
        { 0, 3, 5, 7, 10 },
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 },
    };
    auto degrees = [] (int scale)
    {
        const auto span = VocalTuningProcessor::scaleDegrees (scale);
        return std::vector<int> (span.begin(), span.end());
    };
    for (int scale = 0; scale < 11; ++scale)
        EXPECT_EQ (degrees (scale), table[(size_t) scale]) << scale;
    EXPECT_EQ (degrees (-3), table[0]);
    EXPECT_EQ (degrees (42), table[10]);
}
