/*
 * Tests the step from frame energies to gap flags, the ambient level taken from flagged frames,
 * and the gates a breath score must pass. Short energy lists go in with hand-set levels, and the
 * flags that come back are compared with patterns of G and dashes. The gap tests use short
 * settings, so runs and holds can be counted by hand; the score test uses the settings as made for
 * 48 kHz.
 */
#include "dsp/clean/breath/BreathGaps.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** Gaps open after 2 quiet frames and hold 3; quiet below 1, closed above 2; speech at 10. */
BreathAnalysisSettings shortGaps()
{
    auto settings = BreathAnalysisSettings::make (0.5f, 48000.0);
    settings.minGapFrames = 2;
    settings.holdFrames = 3;
    return settings;
}

// Passing false keeps all the levels but marks the speech level as unusable. findSpeechGaps then
// flags all frames, and the score gate drops its upper energy limit.
BreathLevels speechAt10 (bool valid = true)
{
    BreathLevels levels;
    levels.noiseFloor = 0.1f;
    levels.speechLevel = 10.0f;
    levels.speechValid = valid;
    levels.gapThresh = 1.0f;
    levels.gapCancelLvl = 2.0f;
    return levels;
}

std::vector<bool> flags (const char* pattern)
{
    std::vector<bool> result;
    for (const char* c = pattern; *c != 0; ++c)
        result.push_back (*c == 'G');
    return result;
}
} // namespace

TEST (BreathGaps, QuietRunOpensAHoldThatTheBandKeepsAndLoudnessCloses)
{
    struct Case
    {
        const char* what;
        std::vector<float> energy;
        const char* expected; // G = gap frame
    };
    // In the second row frame 1 opens a hold of 3. A level of 2.0 is not above cancel, so it
    // closes nothing, but it lies outside the band: the hold counts down over frames 1 to 3 and is
    // spent at frame 4.
    const Case cases[] {
        { "two quiet frames open; the band between thresholds keeps the hold; above cancel closes at once",
          { 0.5f, 0.5f, 1.5f, 1.5f, 1.5f, 1.5f, 3.0f, 1.5f },
          "-GGGGG--" },
        { "outside the band the hold runs down: at the cancel level itself, and quiet frames short of a run",
          { 0.5f, 0.5f, 2.0f, 2.0f, 2.0f, 2.0f },
          "-GGG--" },
        { "a single quiet frame opens nothing", { 5.0f, 0.5f, 5.0f, 0.5f, 5.0f }, "-----" },
        { "a hold ends early at a loud frame and a new quiet run opens again",
          { 0.5f, 0.5f, 0.5f, 2.5f, 0.5f, 0.5f, 1.5f },
          "-GG--GG" },
    };

    // Each row is padded to 100 frames with speech: its 3 or more gap frames are enough (2 %) for one pass.
    for (const auto& c : cases)
    {
        // The row of lone quiet frames yields no gap frame, so it falls under 2 % and the rule
        // runs again with thresholds 3 and 5. Its quiet frames still stand alone there and open
        // nothing.
        auto energy = c.energy;
        energy.resize (100, 10.0f);
        auto expected = flags (c.expected);
        expected.resize (100, false);
        EXPECT_EQ (findSpeechGaps (energy, speechAt10(), shortGaps()), expected) << c.what;
    }
}

TEST (BreathGaps, WithoutValidSpeechEveryFrameIsAGap)
{
    const std::vector<float> energy { 0.5f, 50.0f, 5.0f, 0.0f };
    EXPECT_EQ (findSpeechGaps (energy, speechAt10 (false), shortGaps()), std::vector<bool> (4, true));
}

TEST (BreathGaps, UnderTwoPercentOfGapsRunsTheRuleAgainWithHigherThresholds)
{
    // 100 frames of speech at 10 with a stretch at 2.5: over the first thresholds, under 0.3 x 10 and 0.5 x 10.
    std::vector<float> energy (100, 10.0f);
    std::fill (energy.begin() + 40, energy.begin() + 50, 2.5f);
    // On the second pass frame 40 is the first quiet one and frame 41 completes the run of two,
    // hence 9 flags for a stretch of 10.
    const auto gap = findSpeechGaps (energy, speechAt10(), shortGaps());
    EXPECT_EQ (std::count (gap.begin(), gap.end(), true), 9) << "frames 41 to 49";
    EXPECT_FALSE (gap[40]);
    EXPECT_TRUE (gap[41]);
    EXPECT_FALSE (gap[50]) << "10 is over 0.5 x 10 and closes the gap";

    // With two gap frames of 100 (2 %) the first pass stands.
    energy[10] = energy[11] = 0.5f;
    energy[12] = 1.5f;
    const auto kept = findSpeechGaps (energy, speechAt10(), shortGaps());
    EXPECT_EQ (std::count (kept.begin(), kept.end(), true), 2) << "only frames 11 and 12";
}

TEST (BreathGaps, AmbientLevelIsTheQuarterPercentileOfGapFramesAboveTheFloor)
{
    const std::vector<float> energy { 8.0f, 4.0f, 2.0f, 6.0f, 100.0f, 3.0f };
    // The 100 at index 4 carries no flag and stays out of the sort.
    EXPECT_EQ (gapAmbientLevel (energy, flags ("GGGG-G"), 0.5f), 3.0f) << "sorted 2, 3, 4, 6, 8: index 1";
    EXPECT_EQ (gapAmbientLevel (energy, flags ("GGGG-G"), 3.5f), 3.5f) << "never below the noise floor";
    EXPECT_EQ (gapAmbientLevel (energy, flags ("GGG---"), 0.5f), 0.5f) << "under 4 gap frames: the noise floor";
}

TEST (BreathGaps, GatedScoreNeedsEveryGate)
{
    // Noise floor 0.1, speech 10 (valid), ambient 0.2, sensitivity 0.5: floorMult 1.825, contrast 3.5 x ambient = 0.7,
    // least breath energy 10 x 0.029 = 0.29, most 0.5 x 10 = 5.
    const auto settings = BreathAnalysisSettings::make (0.5f, 48000.0);
    struct Case
    {
        const char* what;
        float energy;
        bool gap;
        bool valid;
        bool passes;
    };
    const Case cases[] {
        { "a breath in a gap", 1.0f, true, true, true },
        { "not in a gap", 1.0f, false, true, false },
        { "too loud for a breath", 5.5f, true, true, false },
        { "too loud, but without valid speech", 5.5f, true, false, true },
        { "under the contrast to the ambient level", 0.6f, true, true, false },
        { "under the least breath energy", 0.25f, true, true, false },
    };

    for (const auto& c : cases)
    {
        BreathFrames frames;
        frames.resizeFor (256);
        frames.energy[0] = c.energy;
        frames.score[0] = 0.7f;
        auto levels = speechAt10 (c.valid);
        BreathGateCounts counts;
        const auto gated = gateBreathScores (frames, { c.gap }, levels, settings, 0.2f, counts);
        EXPECT_EQ (gated[0], c.passes ? 0.7f : 0.0f) << c.what;
        // The count stays 0 for 1.0 outside a gap and for 5.5 with valid speech, though both
        // exceed the contrast of 0.7, so it covers frames that passed those other gates as well.
        EXPECT_EQ (counts.contrastPass, c.passes ? 1 : 0) << c.what;
    }

    BreathFrames frames;
    frames.resizeFor (256);
    frames.energy[0] = 1.0f;
    auto silentFloor = speechAt10();
    silentFloor.noiseFloor = 0.0f;
    BreathGateCounts counts;
    EXPECT_EQ (gateBreathScores (frames, { true }, silentFloor, settings, 0.2f, counts)[0], 0.0f) << "no ratio over a floor of 0";
}
