/*
 * Derives noise, speech and gap levels from percentiles of the frame energies.
 */
#include "dsp/clean/breath/BreathLevels.h"

#include <algorithm>

namespace ZuvovIvez
{

BreathLevels BreathLevels::measure (const std::vector<float>& energy, float sensitivity)
{
    BreathLevels levels;

    if (energy.empty())
        return levels;

    auto sorted = energy;
    std::sort (sorted.begin(), sorted.end());
    const auto n = (double) sorted.size();
    // Truncation keeps both indices below n: 25 frames give indices 2 and 22, and a single frame
    // serves as both levels, leaving speechValid false.
    levels.noiseFloor = sorted[(size_t) (0.1 * n)];
    levels.speechLevel = sorted[(size_t) (0.9 * n)];
    levels.speechValid = levels.speechLevel > 5.0f * levels.noiseFloor;
    levels.gapThresh = (0.06f + 0.14f * sensitivity) * levels.speechLevel;
    levels.gapCancelLvl = (0.2f + 0.2f * sensitivity) * levels.speechLevel;
    return levels;
}

} // namespace ZuvovIvez
