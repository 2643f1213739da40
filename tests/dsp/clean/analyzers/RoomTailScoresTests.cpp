#include "dsp/clean/analyzers/RoomTailScores.h"

#include "dsp/clean/analyzers/RoomFramesFixture.h"
#include "support/HostSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZuvovIvez;

namespace
{
using HostSettings::rate;
constexpr double rt60 = 0.5;

/** One speech frame of energy 1 (0.25 per band), then `tailFrames` tail frames whose energy follows a decay of 60 dB
    in rt60 seconds from it; the room measured at rt60 in every band. */
struct Evidence
{
    RoomFrames frames;
    std::vector<bool> speech, tail;
    RoomLevels levels;
    RoomReverbTime reverbTime;

    explicit Evidence (size_t tailFrames, float noiseFloor = 0.001f)
    {
        std::vector<float> energy { 1.0f };
        for (size_t f = 1; f <= tailFrames; ++f)
            energy.push_back ((float) std::exp (-6.908 / rt60 * (double) (f * 256) / rate));
        frames = RoomFramesFixture::framesOfEnergy (energy);
        speech.assign (energy.size(), false);
        speech[0] = true;
        tail.assign (energy.size(), true);
        tail[0] = false;
        levels.noiseFloor = noiseFloor;
        levels.speechLevel = 1.0f;
        levels.loudFlatness = 0.0f;
        reverbTime.bandSeconds.fill ((float) rt60);
        reverbTime.averageSeconds = (float) rt60;
    }

    RoomTailScores score (float sensitivity) const
    {
        return scoreRoomTails ({ frames, speech, tail, levels, reverbTime }, sensitivity, rate);
    }
};
} // namespace

TEST (RoomTailScores, AFrameOnTheRoomsDecayScoresByItsShapeDepthAndTime)
{
    // Frame 10, 53.3 ms after the speech frame, lies exactly on the expected decay (fit 1, band fit 0.4), at depth
    // (1 - e) / (1 - 0.001) = 0.5219 under the speech, with time weight 1 - 0.0533 / 1.25 = 0.9573; its shapes give
    // coherence 1 and dynamic, flatness, steadiness and fall scores of 1, 0.5, 0.5 and 0.5.
    Evidence evidence (12);
    auto& frames = evidence.frames;
    frames.coherence[10] = 1.0f;
    frames.dynamicRatio[10] = 0.55f;
    frames.flatness[10] = 0.425f;
    frames.flux[10] = 0.2f;
    frames.decayRatio[10] = 0.25f;

    const auto scores = evidence.score (1.0f); // gain 1, floor 0.05
    const auto shape = 0.2f + 0.25f + 0.15f + 0.12f * 0.957333f + 0.1f * 0.5f + 0.1f * 0.5f + 0.05f * 0.521892f + 0.03f * 0.5f;
    EXPECT_NEAR (scores.score[10], (0.35f + 0.65f * 0.521892f) * shape, 1.0e-4f);

    const auto drop = 1.0f - frames.bands[10][0] / 0.25f;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (scores.bandDepth[10][k], (0.6f * shape + 0.4f) * drop, 1.0e-4f) << "band " << k;
}

TEST (RoomTailScores, OnlyTailFramesAfterSpeechBetweenTheGatesScore)
{
    Evidence evidence (20); // frames 1 to 3 lie above 0.8 x the speech level
    evidence.tail[9] = false;
    evidence.frames.energy[11] = 0.9f;    // above 0.8 x the speech level
    evidence.frames.energy[13] = 0.0005f; // below (2 - 1) x the noise floor
    const auto scores = evidence.score (1.0f);

    for (const size_t f : { 0, 1, 3, 9, 11, 13 })
    {
        EXPECT_EQ (scores.score[f], 0.0f) << "frame " << f;
        EXPECT_EQ (scores.bandDepth[f], (RoomBands::Bands {})) << "frame " << f;
    }
    for (const size_t f : { 4, 8, 10, 12, 14 })
        EXPECT_GT (scores.score[f], 0.0f) << "frame " << f;

    auto beforeSpeech = evidence;
    beforeSpeech.speech[0] = false;
    const auto none = beforeSpeech.score (1.0f).score;
    EXPECT_EQ (none, std::vector<float> (none.size(), 0.0f)) << "no speech yet: no tail";
}

TEST (RoomTailScores, SensitivityScalesScoresAndDepthsAndDropsTheWeakest)
{
    // Without a noise floor the gates do not move with the sensitivity; steadiness and dynamics score 0, so the first
    // frames, close under the speech frame, score weakly.
    Evidence evidence (60, 0.0f);
    evidence.levels.speechLevel = 1.25f; // every tail frame under the loud ceiling
    std::fill (evidence.frames.flux.begin(), evidence.frames.flux.end(), 1.0f);
    std::fill (evidence.frames.dynamicRatio.begin(), evidence.frames.dynamicRatio.end(), 0.0f);

    const auto full = evidence.score (1.0f);  // gain 1, scores below 0.05 dropped
    const auto least = evidence.score (0.0f); // gain 0.65, scores below 0.12 dropped
    int dropped = 0;

    for (size_t f = 1; f < full.score.size(); ++f)
    {
        ASSERT_GE (full.score[f], 0.05f) << "frame " << f;
        const auto scaled = 0.65f * full.score[f];
        EXPECT_FLOAT_EQ (least.score[f], scaled < 0.12f ? 0.0f : scaled) << "frame " << f;
        dropped += scaled < 0.12f ? 1 : 0;

        for (size_t k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ (least.bandDepth[f][k], 0.65f * full.bandDepth[f][k]) << "frame " << f;
    }

    EXPECT_GT (dropped, 0) << "some frames fall under the higher floor";
    EXPECT_LT (dropped, 60);
}
