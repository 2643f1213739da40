/*
 * Chooses the input gain from a pass's voiced statistics: several upper limits are computed, the
 * smallest wins, and a gain already close to it is kept.
 */
#include "editor/InputAutoDecision.h"

#include "ui/auto/AutoListenWindow.h"
#include "ui/auto/AutoPassStats.h"
#include "ui/auto/AutoValueShaping.h"

#include <algorithm>

namespace InputAutoDecision
{
float decidedGainDb (const AutoPassStats& voiced, float noiseFloorDb)
{
    const float meanLevel = voiced.mean (voiced.sumLevel);
    const float levelSpread = voiced.deviation (voiced.sumLevel, voiced.sumLevelSq);
    const float meanPeak = voiced.mean (voiced.sumPeak);
    const float peakSpread = voiced.deviation (voiced.sumPeak, voiced.sumPeakSq);
    const float maxPeak = voiced.maxPeakDb;

    // With a mean level of -30 and spread 3, a mean peak of -14 and spread 2, and a largest peak
    // of -9, the limits are 9, 4.7 and 6 dB, so the gain becomes 4.5.
    float gain = std::min ({ -18.0f - (meanLevel + std::min (4.0f, levelSpread)),
                             -6.0f - std::min (meanPeak + 1.65f * peakSpread, maxPeak),
                             -3.0f - maxPeak });

    // The gain never lifts the room's noise above -46 dB.
    if (AutoListenWindow::isMeasuredFloor (noiseFloorDb))
        gain = std::min (gain, -46.0f - noiseFloorDb);

    return std::clamp (AutoValueShaping::quantise (gain, 0.5f), -12.0f, 12.0f);
}

float gainToWrite (const AutoPassStats& voiced, float noiseFloorDb, float currentGainDb)
{
    return AutoValueShaping::holdAgainst (currentGainDb, decidedGainDb (voiced, noiseFloorDb), 0.6f);
}

float scopeAmount (float gainDb)
{
    // -12 dB shows as 0, 0 dB as 0.5; a held gain outside the range is clamped.
    return std::clamp ((12.0f + gainDb) / 24.0f, 0.0f, 1.0f);
}
} // namespace InputAutoDecision
