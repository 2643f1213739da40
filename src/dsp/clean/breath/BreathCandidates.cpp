/*
 * Finds breath-like stretches in per-frame energies. scanBreathRuns cuts the gap frames into loud
 * runs, breathCandidates scores each run and turns the convincing ones into regions, and
 * extendReleaseTails lengthens regions over the fading end. The energy, gap and score vectors are
 * read with the same frame number, so gap and score must cover each frame that energy has.
 */
#include "dsp/clean/breath/BreathCandidates.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr int quietFramesAllowed = 3;
constexpr int64_t releaseTailFrames = 25;

/** Mean energy of frames [first, end). */
float meanEnergy (const std::vector<float>& energy, int64_t first, int64_t end)
{
    float sum = 0.0f;

    for (auto f = first; f < end; ++f)
        sum += energy[(size_t) f];

    return sum / (float) (end - first);
}

/** How well the peak's place suits a breath: rising into the first 15 %, not falling away in the last 10 %, not
    starting at full level, and a plus when both edges lie well below the peak. */
float peakShape (const BreathRun& run, int32_t length, const std::vector<float>& energy)
{
    // A one-frame run counts as centred, which also avoids dividing by zero; otherwise 0 is the
    // run's first frame and 1 its last.
    const auto position = length < 2 ? 0.5f : (float) (run.peakFrame - run.startFrame) / (float) (length - 1);

    // Edge windows of a quarter of the run, at least 2 frames, but never reaching outside the run.
    const auto edge = std::min<int64_t> (length / 4 >= 3 ? length / 4 : 2, length);
    const auto head = meanEnergy (energy, run.startFrame, run.startFrame + edge);
    const auto tail = meanEnergy (energy, run.endFrame - edge, run.endFrame);

    // Position 0.075 halves the factor, and so does 0.95 in the step after this one.
    auto factor = position < 0.15f ? position / 0.15f : 1.0f;

    if (position > 0.9f)
        factor = factor * (1.0f - position) / 0.1f;

    const auto hasPeak = run.peakEnergy > 1.0e-10f;
    const auto headRatio = hasPeak ? head / run.peakEnergy : 1.0f;

    if (headRatio > 0.7f && position < 0.3f)
        factor *= 0.25f;

    // From 0.15 on, the factor is already 1 unless the late-peak step lowered it, so the plus only
    // shows there: at position 0.95 it lifts 0.5 to 0.6.
    if (hasPeak && position >= 0.15f && headRatio < 0.5f && tail / run.peakEnergy < 0.5f)
        factor = std::min (1.0f, 1.2f * factor);

    return clamp01 (factor);
}
} // namespace

// Walks the frames once, either outside a run or inside one; `quiet` counts the frames below the
// threshold since the last loud one and tells each ending how far to step back.
std::vector<BreathRun> scanBreathRuns (const std::vector<float>& energy, const std::vector<bool>& gap, float threshold)
{
    std::vector<BreathRun> runs;
    BreathRun run;
    bool inside = false;
    int quiet = 0;

    const auto close = [&] (int64_t end)
    {
        run.endFrame = end;

        // A single loud frame followed by four quiet gap frames gets an end equal to its start and
        // is dropped here.
        if (end > run.startFrame)
            runs.push_back (run);

        inside = false;
    };

    const auto numFrames = (int64_t) energy.size();

    for (int64_t f = 0; f < numFrames; ++f)
    {
        const auto e = energy[(size_t) f];

        if (! inside)
        {
            if (gap[(size_t) f] && e >= threshold)
            {
                run = { f, f, f, e };
                inside = true;
                quiet = 0;
            }
        }
        else if (! gap[(size_t) f])
        {
            close (f - quiet);
        }
        else if (e < threshold)
        {
            // With loud frames 10 to 14 and quiet ones 15 to 18, the fourth quiet one is met at 18
            // and the exclusive end becomes 14.
            if (quiet < quietFramesAllowed)
                ++quiet;
            else
                close (f - quietFramesAllowed - 1);
        }
        else
        {
            quiet = 0;

            if (e > run.peakEnergy)
            {
                run.peakFrame = f;
                run.peakEnergy = e;
            }
        }
    }

    if (inside)
        close (numFrames - quiet);

    return runs;
}

std::vector<RawRegion> breathCandidates (const std::vector<BreathRun>& runs, const BreathFrames& frames,
                                         const BreathAnalysisSettings& settings, float gapAmbient)
{
    std::vector<RawRegion> candidates;
    const auto contrastMin = settings.breathContrastMin;

    for (const auto& run : runs)
    {
        const auto length = (int32_t) (run.endFrame - run.startFrame);

        if (length < settings.shortestCandidate || length > settings.longestCandidate)
            continue;

        const auto shape = peakShape (run, length, frames.energy);

        if (shape < 0.1f)
            continue;

        float sum = 0.0f, sumOfSquares = 0.0f, scoreSum = 0.0f;

        for (auto f = run.startFrame; f < run.endFrame; ++f)
        {
            const auto e = frames.energy[(size_t) f];
            sum += e;
            sumOfSquares += e * e;
            scoreSum += frames.score[(size_t) f];
        }

        const auto mean = sum / (float) length;
        float variation = 0.0f;

        if (mean > 1.0e-10f)
        {
            // Standard deviation over mean; rounding can push the variance slightly below zero,
            // and the max keeps the root from giving NaN.
            variation = std::sqrt (std::max (0.0f, sumOfSquares / (float) length - mean * mean)) / mean;

            if (variation > 0.85f)
                continue;
        }

        const auto contrast = clamp01 ((run.peakEnergy / (gapAmbient + 1.0e-10f) - contrastMin) / (30.0f - contrastMin));
        // Full up to a variation of 0.2, 0.5 at 0.45 and zero from 0.7 on.
        const auto steadiness = 1.0f - clamp01 (2.0f * (variation - 0.2f));
        const auto meanScore = scoreSum / (float) length;
        // The weights add up to 1: shape 1, mean score 0.6, contrast 0.5 and steadiness 1 give
        // 0.45 + 0.21 + 0.05 + 0.10 = 0.81.
        const auto confidence = 0.45f * shape + 0.35f * meanScore + 0.10f * contrast + 0.10f * steadiness;

        if (confidence < settings.leastConfidence)
            continue;

        candidates.push_back ({ run.startFrame, run.endFrame, confidence * (float) length, length, -1.0f, 0 });
    }

    return candidates;
}

// Each candidate grows on its own without looking at the next, so neighbours may overlap
// afterwards.
void extendReleaseTails (std::vector<RawRegion>& candidates, const std::vector<float>& energy, const std::vector<bool>& gap,
                         const BreathLevels& levels)
{
    const auto numFrames = (int64_t) energy.size();

    for (auto& candidate : candidates)
    {
        const auto first = energy.begin() + candidate.startFrame;
        const auto last = energy.begin() + candidate.endFrame;
        const auto peak = candidate.endFrame > candidate.startFrame ? *std::max_element (first, last) : 0.0f;
        const auto floor = std::max (0.001f * peak, levels.noiseFloor);
        const auto limit = std::min (candidate.endFrame + releaseTailFrames, numFrames);
        auto leastSoFar = candidate.endFrame > 0 ? energy[(size_t) candidate.endFrame - 1] : 0.0f;

        while (candidate.endFrame < limit)
        {
            const auto e = energy[(size_t) candidate.endFrame];

            // The jump test is off while the least energy is practically zero, where almost
            // anything would count as a jump; with a least of 0.002, a frame above 0.01 ends the
            // tail.
            if (! gap[(size_t) candidate.endFrame] || e < floor || e > 0.28f * levels.speechLevel
                || (leastSoFar > 1.0e-10f && e > 5.0f * leastSoFar))
                break;

            leastSoFar = std::min (e, leastSoFar);
            ++candidate.endFrame;
        }

        candidate.lenFrames = (int32_t) (candidate.endFrame - candidate.startFrame);
    }
}

} // namespace ZuvovIvez
