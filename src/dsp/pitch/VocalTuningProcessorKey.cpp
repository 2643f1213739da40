#include "dsp/pitch/VocalTuningProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace
{
struct Scale
{
    std::array<int, 12> degrees;
    int size;
};

// Constant data: the audio thread reads it without any initialisation of its own.
constexpr std::array<Scale, VocalTuningProcessor::numScales> scaleTable { {
    { { 0, 2, 4, 5, 7, 9, 11 }, 7 },                  // major
    { { 0, 2, 3, 5, 7, 8, 10 }, 7 },                  // minor
    { { 0, 2, 3, 5, 7, 8, 11 }, 7 },                  // harmonic minor
    { { 0, 2, 3, 5, 7, 9, 11 }, 7 },                  // melodic minor
    { { 0, 2, 3, 5, 7, 9, 10 }, 7 },                  // dorian
    { { 0, 1, 3, 5, 7, 8, 10 }, 7 },                  // phrygian
    { { 0, 2, 4, 6, 7, 9, 11 }, 7 },                  // lydian
    { { 0, 2, 4, 5, 7, 9, 10 }, 7 },                  // mixolydian
    { { 0, 2, 4, 7, 9 }, 5 },                         // major pentatonic
    { { 0, 3, 5, 7, 10 }, 5 },                        // minor pentatonic
    { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 12 }, // chromatic
} };

using Profile = std::array<double, 12>; // weight per semitone above the tonic

constexpr Profile majorProfile { 0.238, 0.006, 0.111, 0.006, 0.137, 0.094, 0.016, 0.214, 0.009, 0.080, 0.008, 0.081 };
constexpr Profile minorProfile { 0.220, 0.006, 0.104, 0.123, 0.019, 0.103, 0.012, 0.214, 0.062, 0.022, 0.061, 0.052 };

constexpr float historyDecay = 0.99995f;
constexpr int scoringInterval = 8;
constexpr float leastHistoryForScoring = 100.0f;
constexpr int mostKeyStability = 99;
constexpr double outsideScaleCost = 2.0; // score lost per share of the history sung outside a key's scale

int pitchClass (int note) noexcept
{
    return ((note % 12) + 12) % 12;
}

/** Pearson correlation between the sung pitch-class shares rotated to a tonic and a key profile. */
double correlation (const std::array<double, 12>& shares, int tonic, const Profile& profile) noexcept
{
    double meanShare = 0.0, meanProfile = 0.0;
    for (int k = 0; k < 12; ++k)
    {
        meanShare += shares[(size_t) pitchClass (tonic + k)];
        meanProfile += profile[(size_t) k];
    }
    meanShare /= 12.0;
    meanProfile /= 12.0;

    double product = 0.0, shareSpread = 0.0, profileSpread = 0.0;
    for (int k = 0; k < 12; ++k)
    {
        const double x = shares[(size_t) pitchClass (tonic + k)] - meanShare;
        const double y = profile[(size_t) k] - meanProfile;
        product += x * y;
        shareSpread += x * x;
        profileSpread += y * y;
    }
    return product / (std::sqrt (shareSpread * profileSpread) + 1.0e-9);
}
} // namespace

std::span<const int> VocalTuningProcessor::scaleDegrees (int scaleIndex) noexcept
{
    const auto& entry = scaleTable[(size_t) std::clamp (scaleIndex, 0, numScales - 1)];
    return { entry.degrees.data(), (size_t) entry.size };
}

void VocalTuningProcessor::accumulateKeyHistory (float note, float noteConfidence) noexcept
{
    const int sungClass = pitchClass ((int) std::round (note));
    const float weight = std::clamp ((noteConfidence - 0.45f) * 2.4f, 0.4f, 1.2f);

    runLength = runLength != 0 && sungClass != runPitchClass ? 1 : runLength + 1;
    runPitchClass = sungClass;

    scaleHistory (historyDecay);
    pitchClassHistogram[(size_t) sungClass] += weight;
    historyWeight += weight;

    if (++scoreCounter < scoringInterval)
        return;

    scoreCounter = 0;
    scoreKey();
}

void VocalTuningProcessor::scoreKey() noexcept
{
    const double historySum = std::accumulate (pitchClassHistogram.begin(), pitchClassHistogram.end(), 0.0);
    if (historySum < leastHistoryForScoring)
        return;

    // Shares of the sung pitch classes, with the held notes emphasised once there are a few of them.
    const double heldNotes = noteCountTotal;
    const double emphasis = 3.0 * std::min (heldNotes / 5.0, 1.0);
    std::array<double, 12> shares {}, weights {};
    for (size_t i = 0; i < 12; ++i)
    {
        shares[i] = pitchClassHistogram[i] / historySum;
        weights[i] = shares[i] + emphasis * (heldNotes > 1.0 ? noteHistogram[i] / heldNotes : 0.0);
    }
    const double largestWeight = std::max (1.0e-9, *std::max_element (weights.begin(), weights.end()));

    auto weightOf = [&] (int pitch)
    { return weights[(size_t) pitchClass (pitch)]; };
    // Major or minor: the third that is sung decides, the profiles only when neither is clearly stronger.
    auto thirdDecides = [&] (int keyTonic, int keyScale)
    {
        const double majorThird = weightOf (keyTonic + 4), minorThird = weightOf (keyTonic + 3);
        return keyScale == 0 ? majorThird > 1.05 * minorThird : minorThird > 1.05 * majorThird;
    };
    auto modeOf = [&] (int tonic)
    {
        if (thirdDecides (tonic, 0))
            return 0;
        if (thirdDecides (tonic, 1))
            return 1;
        return correlation (shares, tonic, minorProfile) > correlation (shares, tonic, majorProfile) ? 1 : 0;
    };

    // What was sung outside the scale a tonic would be given: the tuner would pull all of it to other notes. Without
    // this cost a melody whose most sung note is not its tonic (C E F G B with E the most sung) could be given a key
    // that leaves out one of its notes (E minor, without F).
    auto outsideShare = [&] (int tonic)
    {
        std::array<bool, 12> inScale {};
        for (int degree : scaleDegrees (modeOf (tonic)))
            inScale[(size_t) pitchClass (tonic + degree)] = true;
        double outside = 0.0;
        for (size_t i = 0; i < 12; ++i)
            outside += inScale[i] ? 0.0 : shares[i];
        return outside;
    };
    auto score = [&] (int tonic)
    {
        const double fit = std::max (correlation (shares, tonic, majorProfile), correlation (shares, tonic, minorProfile));
        return 0.4 * fit
               + (0.45 * weightOf (tonic) + 0.08 * weightOf (tonic + 7) + 0.07 * std::max (weightOf (tonic + 3), weightOf (tonic + 4)))
                     / largestWeight
               - outsideScaleCost * outsideShare (tonic);
    };

    // The three most weighted pitch classes, the lower one first on ties, compete as tonics.
    std::array<int, 12> ranked {};
    std::iota (ranked.begin(), ranked.end(), 0);
    std::partial_sort (ranked.begin(), ranked.begin() + 3, ranked.end(), [&] (int a, int b)
                       { return weights[(size_t) a] != weights[(size_t) b] ? weights[(size_t) a] > weights[(size_t) b] : a < b; });

    int tonic = ranked[0];
    double bestScore = -1.0e9;
    for (size_t rank = 0; rank < 3; ++rank)
    {
        const double candidateScore = score (ranked[rank]);
        if (candidateScore > bestScore)
        {
            bestScore = candidateScore;
            tonic = ranked[rank];
        }
    }

    // The mode of the tonic chosen; the profile it fits is the reference for its relative keys.
    int choiceKey = tonic, choiceScale = modeOf (tonic);
    double reference = correlation (shares, tonic, choiceScale == 1 ? minorProfile : majorProfile);

    // A relative key that fits the profiles clearly better wins.
    const double relativeMinorFit = correlation (shares, tonic + 9, minorProfile);
    if (relativeMinorFit - reference > 0.2)
    {
        choiceKey = pitchClass (tonic + 9);
        choiceScale = 1;
        reference = relativeMinorFit;
    }
    if (correlation (shares, tonic + 3, majorProfile) - reference > 0.2)
    {
        choiceKey = pitchClass (tonic + 3);
        choiceScale = 0;
    }

    const bool sameAsDetected = choiceKey == detectedKey && choiceScale == detectedScale;

    if (keyValid && bestScore - score (detectedKey) < 0.08) // not clearly better than the key in force
    {
        if (sameAsDetected)
            keyStability = std::min (keyStability + 1, mostKeyStability);
        else if (choiceKey == detectedKey && thirdDecides (choiceKey, choiceScale))
        {
            // The score cannot tell a tonic's major from its minor, so on its own it would keep the mode first
            // chosen (often before any third was sung) for good; a clearly sung third moves it.
            detectedScale = choiceScale;
            keyStability = 0;
        }
        return;
    }

    keyStability = sameAsDetected ? std::min (keyStability + 1, mostKeyStability) : 0;
    detectedKey = choiceKey;
    detectedScale = choiceScale;
    keyValid = true;
}

void VocalTuningProcessor::findKeyReset() noexcept
{
    scaleHistory (0.25f);
    runLength = 0;
    runPitchClass = -1;
    scoreCounter = 0;
    keyValid = false;
    keyStability = 0;
}

void VocalTuningProcessor::scaleHistory (float factor) noexcept
{
    for (auto* histogram : { &pitchClassHistogram, &noteHistogram })
        for (auto& count : *histogram)
            count *= factor;
    historyWeight *= factor;
    noteCountTotal *= factor;
}

void VocalTuningProcessor::closeNoteRun() noexcept
{
    if (runLength > 20 && runPitchClass >= 0)
    {
        noteHistogram[(size_t) runPitchClass] += 1.0f;
        noteCountTotal += 1.0f;
    }
    runLength = 0;
    runPitchClass = -1;
}
