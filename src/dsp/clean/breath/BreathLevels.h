#pragma once

#include <vector>

namespace ZuvovIvez
{

/** The capture's level statistics from its frame energies, and the gap thresholds derived from them. */
struct BreathLevels
{
    float noiseFloor = 0.0f;   // 10th percentile of the frame energies
    float speechLevel = 0.0f;  // 90th percentile
    bool speechValid = false;  // the speech level stands more than 5 times over the noise floor
    float gapThresh = 0.0f;    // frames below this open a speech gap
    float gapCancelLvl = 0.0f; // a frame above this closes one

    /** From the frame energies (at least one) and the clamped sensitivity. */
    static BreathLevels measure (const std::vector<float>& energy, float sensitivity);
};

} // namespace ZuvovIvez
