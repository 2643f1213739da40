/*
 * Adds extra breath candidates for a later classifier, from three searches of decreasing
 * strictness: runs of quiet gap frames, scored windows of several lengths, and a regular grid. All
 * append to the same list, marked as probes. The recall search rejects spans covered by any
 * candidate, so it has to run before the dense grid, whose long probes would cover most runs. The
 * multi-scale search looks only at ordinary candidates, so earlier probes do not block it.
 */
#include "dsp/clean/breath/BreathProbes.h"

#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr int64_t maxProbeWindows = 3500;

/** A multi-scale probe window before selection. */
struct ProbeRegion
{
    float windowScore = 0.0f;
    int64_t startFrame = 0;
    int64_t endFrame = 0;
};

/** Sums over the frames [start, end). */
struct FrameSums
{
    float maxEnergy = 0.0f; // at least 0
    float energy = 0.0f, score = 0.0f, zcr = 0.0f, flux = 0.0f;
    int64_t gapFrames = 0;

    FrameSums (const BreathProbeInputs& in, int64_t start, int64_t end) noexcept
    {
        const auto& frames = in.frames;

        for (auto f = (size_t) start; f < (size_t) end; ++f)
        {
            maxEnergy = std::max (maxEnergy, frames.energy[f]);
            energy += frames.energy[f];
            score += frames.score[f];
            zcr += frames.zcr[f];
            flux += frames.flux[f];
            gapFrames += in.gap[f] ? 1 : 0;
        }
    }
};

bool coveredByAny (const std::vector<RawRegion>& candidates, int64_t start, int64_t end, int64_t numerator, int64_t denominator,
                   bool ordinaryOnly) noexcept
{
    // With ordinaryOnly set, probes are ignored and may overlap one another freely.
    return std::any_of (candidates.begin(), candidates.end(), [=] (const RawRegion& c)
                        { return (! ordinaryOnly || c.isProbe == 0) && overlapsByShare (c, start, end, numerator, denominator); });
}
} // namespace

int64_t BreathProbeInputs::framesOf (double seconds) const noexcept
{
    return std::llround (seconds * sampleRate / (double) breathFrameSamples);
}

bool overlapsByShare (const RawRegion& candidate, int64_t start, int64_t end, int64_t numerator, int64_t denominator) noexcept
{
    const auto overlap = std::min (end, candidate.endFrame) - std::max (start, candidate.startFrame);
    // Measuring against the shorter span makes a short candidate inside a long window count as
    // full cover. The needed share rounds down: four fifths of 11 frames is 8.
    const auto shorter = std::min (end - start, candidate.endFrame - candidate.startFrame);
    return overlap > 0 && shorter > 0 && overlap >= numerator * shorter / denominator;
}

RawRegion makeProbe (int64_t start, int64_t end, float weight) noexcept
{
    // The weight is a per-frame score times the length, so dividing by lenFrames gives the score
    // back. The -1 marks the probe as unclassified.
    return { start, end, weight, (int32_t) (end - start), -1.0f, 1 };
}

RecallRuns addLowEnergyRecallRuns (std::vector<RawRegion>& candidates, const BreathProbeInputs& in)
{
    const auto& energy = in.frames.energy;
    const auto speechLevel = in.levels.speechLevel;
    const auto lowThresh = std::max (1.08f * in.gapAmbient, 1.12f * in.levels.noiseFloor);
    const auto maxLimit = 0.58f * speechLevel, meanLimit = 0.3f * speechLevel;
    // At 44100 Hz and 256 samples per frame these are 16 and 207 frames. The lower bounds keep the
    // range usable at very low rates.
    const auto minFrames = std::max<int64_t> (1, in.framesOf (0.09));
    const auto maxFrames = std::max (minFrames + 1, in.framesOf (1.2));
    RecallRuns result { 0, lowThresh };

    const auto admit = [&] (int64_t start, int64_t end)
    {
        const auto n = end - start;

        if (n <= 0 || n < minFrames || n > maxFrames)
            return;

        const FrameSums sums (in, start, end);
        const auto meanEnergy = sums.energy / (float) n, meanScore = sums.score / (float) n;

        // The peak test is needed although run frames were limited to maxLimit: a tolerated miss
        // inside the run may be louder.
        if (sums.maxEnergy > maxLimit || meanEnergy > meanLimit || coveredByAny (candidates, start, end, 4, 5, false))
            return;

        const auto quietness = clamp01 (1.0f - meanEnergy / (meanLimit + energyGuard));
        const auto contrast = clamp01 ((sums.maxEnergy / (in.gapAmbient + energyGuard) - 1.0f) / 18.0f);
        // The three shares add up to 1, so the weight cannot exceed n. Contrast is full once the
        // peak reaches about 19 times the ambient level.
        const auto weight = (float) n * (0.2f * quietness + 0.45f * clamp01 (meanScore) + 0.35f * contrast);
        candidates.push_back (makeProbe (start, end, weight));
        ++result.added;
    };

    bool inRun = false;
    int64_t first = 0, misses = 0;

    for (int64_t f = 0; f < in.numFrames(); ++f)
    {
        const bool inGap = in.gap[(size_t) f];
        const bool extends = inGap && energy[(size_t) f] >= lowThresh && energy[(size_t) f] <= maxLimit;

        if (! inRun)
        {
            if (extends)
            {
                inRun = true;
                first = f;
                misses = 0;
            }
        }
        else if (extends)
        {
            // Each matching frame clears the count, so a run may contain several holes.
            misses = 0;
        }
        else if (! inGap)
        {
            inRun = false;
            // The end is exclusive and leaves out the trailing misses: last match at 120, misses
            // at 121 and 122, and speech at 123 give the end 121.
            admit (first, f - misses);
        }
        else if (misses < 4)
        {
            ++misses;
        }
        else
        {
            inRun = false;
            admit (first, f - 5);
        }
    }

    // A run still open at the end of the capture has seen no closing frame, so it is admitted
    // here.
    if (inRun)
        admit (first, in.numFrames() - misses);

    return result;
}

ProbeWindows addMultiScaleProbes (std::vector<RawRegion>& candidates, const BreathProbeInputs& in)
{
    const auto numFrames = in.numFrames();
    const auto noiseFloor = in.levels.noiseFloor, speechLevel = in.levels.speechLevel;
    const auto fortyMs = in.framesOf (0.04);
    // A step of at least 3 frames keeps the loop moving and bounds the window count at low rates.
    const auto step = fortyMs < 4 ? int64_t { 3 } : fortyMs;
    const std::array<int64_t, 6> lengths { std::max<int64_t> (in.framesOf (0.22), 10), std::max<int64_t> (in.framesOf (0.3), 14),
                                           std::max<int64_t> (in.framesOf (0.42), 18), std::max<int64_t> (in.framesOf (0.6), 24),
                                           std::max<int64_t> (in.framesOf (0.72), 28), std::max<int64_t> (in.framesOf (0.9), 34) };
    std::vector<ProbeRegion> windows;

    for (const auto length : lengths)
    {
        if (length >= numFrames)
            continue;

        const auto perFrame = 1.0f / (float) length;

        for (int64_t start = 0; start + length < numFrames; start += step)
        {
            const FrameSums sums (in, start, start + length);
            const auto meanEnergy = sums.energy * perFrame, meanScore = sums.score * perFrame;
            const auto meanZcr = sums.zcr * perFrame, meanFlux = sums.flux * perFrame;

            if (sums.maxEnergy < 0.8f * noiseFloor || sums.maxEnergy > 1.25f * speechLevel || meanEnergy > 0.6f * speechLevel
                || meanZcr > 0.8f || meanFlux > 4.0f)
                continue;

            const auto gapShare = (float) sums.gapFrames / (float) length;
            // The factors add up to 1. The gap share is worth only a tenth, so a window outside
            // the gaps can still rank high.
            const auto score = 0.22f * clamp01 ((sums.maxEnergy / (in.gapAmbient + energyGuard) - 1.0f) / 24.0f) + 0.32f * clamp01 (meanScore)
                               + 0.24f * clamp01 (1.0f - meanEnergy / (0.46f * speechLevel + energyGuard)) + 0.12f * clamp01 (meanZcr / 0.22f)
                               + 0.1f * gapShare;
            windows.push_back ({ score, start, start + length });
        }
    }

    // Best first matters because the loop below stops at maxProbeWindows. Stability keeps equal
    // scores in creation order, shorter lengths and then earlier starts, so the selection is
    // repeatable.
    std::stable_sort (windows.begin(), windows.end(), [] (const ProbeRegion& a, const ProbeRegion& b)
                      { return a.windowScore > b.windowScore; });

    ProbeWindows result { 0, (int64_t) windows.size() };

    for (const auto& window : windows)
    {
        if (result.added >= maxProbeWindows)
            break;

        // Windows added by this loop are probes and so do not block later ones; neighbouring
        // windows of one breath can all get in.
        if (coveredByAny (candidates, window.startFrame, window.endFrame, 9, 10, true))
            continue;

        const auto length = window.endFrame - window.startFrame;
        candidates.push_back (makeProbe (window.startFrame, window.endFrame, (float) length * window.windowScore));
        ++result.added;
    }

    return result;
}

int addDenseProbes (std::vector<RawRegion>& candidates, const BreathProbeInputs& in)
{
    const auto length = std::max<int64_t> (in.framesOf (0.72), 28);
    const auto hop = std::max<int64_t> (in.framesOf (0.02), 2);
    int added = 0;

    // The fixed 0.72 per frame does not depend on the audio. At 44100 Hz and 256 samples per
    // frame, probes are 124 frames long and 3 apart; a capture no longer than one probe gets none.
    for (int64_t start = 0; start + length < in.numFrames(); start += hop, ++added)
        candidates.push_back (makeProbe (start, start + length, 0.72f * (float) length));

    return added;
}

} // namespace ZuvovIvez
