#pragma once

#include "dsp/clean/breath/BreathAnalysisSettings.h"
#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathLevels.h"
#include "dsp/clean/breath/RawRegion.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** A run of gap frames that stand out of the gaps' ambient level, in frames. */
struct BreathRun
{
    int64_t startFrame = 0;
    int64_t endFrame = 0;  // exclusive
    int64_t peakFrame = 0; // the first frame of the highest energy
    float peakEnergy = 0.0f;
};

/** Runs of gap frames at or above the threshold. A non-gap frame ends a run (less the quiet frames just before it);
    a fourth quiet gap frame in a row ends it one frame before the first of the four; up to three quiet frames
    followed by a loud one let it go on. Only runs of at least one frame are kept. */
std::vector<BreathRun> scanBreathRuns (const std::vector<float>& energy, const std::vector<bool>& gap, float threshold);

/** The runs that look like breaths, as candidates weighted by their confidence times their length: of a candidate's
    length (settings), with its peak neither at its very start nor end, a steady level, and a confidence (from the
    peak's place, the mean breathiness score, the contrast to the gaps and the steadiness) of at least the
    sensitivity's least. */
std::vector<RawRegion> breathCandidates (const std::vector<BreathRun>& runs, const BreathFrames& frames,
                                         const BreathAnalysisSettings& settings, float gapAmbient);

/** Extends each candidate over the release of the breath: up to 25 further gap frames while the energy stays
    between the floor (a thousandth of the candidate's peak, at least the noise floor) and 0.28 of the speech level,
    and does not jump to five times the least energy met so far. `lenFrames` follows; `weight` does not. */
void extendReleaseTails (std::vector<RawRegion>& candidates, const std::vector<float>& energy, const std::vector<bool>& gap,
                         const BreathLevels& levels);

} // namespace ZuvovIvez
