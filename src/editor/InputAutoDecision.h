#pragma once

struct AutoPassStats;

/**
    How an accepted Input AUTO pass chooses the input gain: loud enough that the voice sits near -18 dB RMS, never so
    loud that its peaks come near clipping, and never lifting the room's noise floor above -46 dB.
*/
namespace InputAutoDecision
{
/** The gain the voice asks for, in dB: the smallest of the level, the peak spread and the largest peak's limits,
    capped by the noise floor (when one was measured, above -119 dB), to the nearest 0.5 dB and within -12..+12. */
float decidedGainDb (const AutoPassStats& voiced, float noiseFloorDb);

/** What to write: the current gain while it lies within 0.6 dB of the decision (even outside -12..+12), else the
    decision. */
float gainToWrite (const AutoPassStats& voiced, float noiseFloorDb, float currentGainDb);

/** The 0..1 amount the scope shows for a gain. */
float scopeAmount (float gainDb);

constexpr float highPassHz = 80.0f;
constexpr float lowPassHz = 20000.0f;
} // namespace InputAutoDecision
