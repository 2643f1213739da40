#pragma once

#include "dsp/clean/breath/BreathAnalysisSettings.h"
#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathLevels.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** Which frames lie in speech gaps. A run of minGapFrames frames below gapThresh opens a gap that holds for
    holdFrames; frames between gapThresh and gapCancelLvl keep the hold, one frame above gapCancelLvl closes the
    gap at once. When under 2 % of the frames are gaps, the rule runs again with 0.3 and 0.5 of the speech level.
    Without valid speech every frame is a gap. */
std::vector<bool> findSpeechGaps (const std::vector<float>& energy, const BreathLevels& levels, const BreathAnalysisSettings& settings);

/** The ambient level of the gaps: the 25th percentile of the gap frames' energies, at least the noise floor (the
    noise floor alone with fewer than 4 gap frames). */
float gapAmbientLevel (const std::vector<float>& energy, const std::vector<bool>& gap, float noiseFloor);

/** Counts of the gating, for the analysis log. */
struct BreathGateCounts
{
    int64_t gapFrames = 0;
    int64_t aboveFloor = 0;   // frames at 1.5 times the noise floor or more
    int64_t bothGates = 0;    // gap frames among those
    int64_t contrastPass = 0; // frames whose gated score exceeds 0.01
    float maxGatedScore = 0.0f;
};

/** Each frame's breathiness score where the frame may be a breath, else 0: a gap frame that stands out of the noise
    floor (floorMult) and of the gaps' ambient level (breathContrastMin), and, with valid speech, lies between
    speechRelFloor and half of the speech level. */
std::vector<float> gateBreathScores (const BreathFrames& frames, const std::vector<bool>& gap, const BreathLevels& levels,
                                     const BreathAnalysisSettings& settings, float gapAmbient, BreathGateCounts& counts);

} // namespace ZuvovIvez
