#pragma once

#include "dsp/clean/breath/BreathFrames.h"
#include "dsp/clean/breath/BreathLevels.h"
#include "dsp/clean/breath/RawRegion.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** What the probe search reads of the analysis: the frames and their gap bits, the levels and the rate. */
struct BreathProbeInputs
{
    const BreathFrames& frames; // energy, score, zcr and flux
    const std::vector<bool>& gap;
    const BreathLevels& levels;
    float gapAmbient = 0.0f;
    double sampleRate = 44100.0;

    int64_t numFrames() const noexcept { return frames.size(); }

    /** Frames of a duration, to the nearest (halves away from zero). */
    int64_t framesOf (double seconds) const noexcept;
};

/** True when the span [start, end) and the candidate overlap by at least floor(numerator x shorter / denominator)
    frames, where the overlap must be positive and the shorter of the two lengths too. */
bool overlapsByShare (const RawRegion& candidate, int64_t start, int64_t end, int64_t numerator, int64_t denominator) noexcept;

/** A probe candidate of the classification pass: [start, end) with its weight, not yet classified. */
RawRegion makeProbe (int64_t start, int64_t end, float weight) noexcept;

struct RecallRuns
{
    int added = 0;
    float threshold = 0.0f; // the least energy of a run's frames
};

/** Adds the low-energy recall runs: runs of quiet gap frames that stand out of the gaps' ambient level and the noise
    floor but stay well under the speech level, of 0.09 to 1.2 s, that no candidate already covers to four fifths.
    A run survives up to four missing frames in a row; a fifth, or a frame outside the gaps, ends it before them. */
RecallRuns addLowEnergyRecallRuns (std::vector<RawRegion>& candidates, const BreathProbeInputs& in);

struct ProbeWindows
{
    int added = 0;
    int64_t kept = 0; // windows that passed the level tests
};

/** Adds the multi-scale probe windows: windows of six lengths from 0.22 to 0.9 s every 40 ms whose levels could hold
    a breath, best scored first, that no ordinary candidate covers to nine tenths; at most 3500. */
ProbeWindows addMultiScaleProbes (std::vector<RawRegion>& candidates, const BreathProbeInputs& in);

/** Adds a 720 ms probe every 20 ms over the whole capture, untested; returns how many. */
int addDenseProbes (std::vector<RawRegion>& candidates, const BreathProbeInputs& in);

} // namespace ZuvovIvez
