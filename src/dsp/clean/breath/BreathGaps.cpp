/*
 * Separates quiet stretches from speech in a capture's frame energies, then keeps breath scores
 * only where a breath is plausible. The gap bits come first; the ambient level is measured over
 * the marked frames, and the score gate needs both. The vectors are indexed by the same frame
 * number, so they must cover the same frames.
 */
#include "dsp/clean/breath/BreathGaps.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
int64_t markGaps (const std::vector<float>& energy, bool speechValid, float openBelow, float cancelAbove,
                  const BreathAnalysisSettings& settings, std::vector<bool>& gap)
{
    int64_t run = 0, hold = 0, gapFrames = 0;

    for (size_t f = 0; f < energy.size(); ++f)
    {
        const auto e = energy[f];
        // The run is not backdated: with minGapFrames 3, quiet frames 10 to 12 open the gap at 12,
        // and 10 and 11 stay unmarked unless an earlier hold still lasts.
        run = speechValid && e < openBelow ? run + 1 : 0;

        if (run >= settings.minGapFrames)
            hold = settings.holdFrames;
        else if (hold > 0 && ! (speechValid && e >= openBelow && e < cancelAbove))
            --hold;

        if (speechValid && e > cancelAbove)
            hold = 0;

        gap[f] = hold > 0 || ! speechValid;
        gapFrames += gap[f] ? 1 : 0;
    }

    return gapFrames;
}
} // namespace

std::vector<bool> findSpeechGaps (const std::vector<float>& energy, const BreathLevels& levels, const BreathAnalysisSettings& settings)
{
    std::vector<bool> gap (energy.size(), false);
    const auto gapFrames = markGaps (energy, levels.speechValid, levels.gapThresh, levels.gapCancelLvl, settings, gap);

    // Testing speechValid first also avoids dividing by zero for an empty capture as measured by
    // BreathLevels. Of 1000 frames, 19 gaps trigger the second pass and 20 do not; it overwrites
    // every bit.
    if (levels.speechValid && (double) gapFrames / (double) energy.size() < 0.02)
        markGaps (energy, true, 0.3f * levels.speechLevel, 0.5f * levels.speechLevel, settings, gap);

    return gap;
}

float gapAmbientLevel (const std::vector<float>& energy, const std::vector<bool>& gap, float noiseFloor)
{
    std::vector<float> inGaps;

    for (size_t f = 0; f < energy.size(); ++f)
        if (gap[f])
            inGaps.push_back (energy[f]);

    if (inGaps.size() < 4)
        return noiseFloor;

    // With 10 gap frames this is index 2, the third smallest.
    const auto quarter = inGaps.begin() + (std::ptrdiff_t) (inGaps.size() / 4);
    std::nth_element (inGaps.begin(), quarter, inGaps.end());
    return std::max (noiseFloor, *quarter);
}

std::vector<float> gateBreathScores (const BreathFrames& frames, const std::vector<bool>& gap, const BreathLevels& levels,
                                     const BreathAnalysisSettings& settings, float gapAmbient, BreathGateCounts& counts)
{
    const auto hasFloor = levels.noiseFloor > 1.0e-10f;
    const auto minBreathEnergy = levels.speechLevel * settings.speechRelFloor;
    std::vector<float> gated (frames.energy.size(), 0.0f);
    counts = {};

    for (size_t f = 0; f < gated.size(); ++f)
    {
        const auto e = frames.energy[f];
        // Without a usable floor the ratio is 0, so a positive floorMult rejects every frame.
        const auto ratio = hasFloor ? e / levels.noiseFloor : 0.0f;
        const auto passes = ratio >= settings.floorMult && ! (levels.speechValid && e > 0.5f * levels.speechLevel) && gap[f]
                            && e >= settings.breathContrastMin * gapAmbient && ! (levels.speechValid && e < minBreathEnergy);

        gated[f] = passes ? frames.score[f] : 0.0f;

        const auto aboveFloor = hasFloor && e >= 1.5f * levels.noiseFloor;
        counts.gapFrames += gap[f] ? 1 : 0;
        counts.aboveFloor += aboveFloor ? 1 : 0;
        counts.bothGates += aboveFloor && gap[f] ? 1 : 0;
        counts.contrastPass += gated[f] > 0.01f ? 1 : 0;
        counts.maxGatedScore = std::max (counts.maxGatedScore, gated[f]);
    }

    return gated;
}

} // namespace ZuvovIvez
