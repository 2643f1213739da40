#pragma once

#include "editor/GateLevelHistograms.h"

struct AutoPassStats;

/**
    How an accepted Gate AUTO pass places the cleanup gate's threshold: a safe margin under the quieter voiced
    frames, above the room's quiet frames when it heard enough of them, within -68..-38 dB, and held near the current
    setting when it is already close.
*/
namespace GateAutoDecision
{
/** The level at which the running count of the histogram's bins, walked from the lowest up, reaches the fraction of
    its `entries` frames (at least one frame, at most all of them). The walk ends inside the histogram: when the bins
    hold fewer frames than `entries`, the top bin's level. */
float percentileDb (const GateLevelHistograms::Histogram& histogram, int entries, float fraction);

/** The steps of one decision, for whoever wants to see why. */
struct Threshold
{
    float voiceLowDb = 0.0f;  ///< the 18 % voiced level
    float voiceMidDb = 0.0f;  ///< the median voiced level less 14 dB
    float quietHighDb = 0.0f; ///< the 88 % quiet level plus 6 dB (-74 dB without quiet frames)
    float marginDb = 0.0f;    ///< the distance kept under the quieter voice
    float underVoiceDb = 0.0f;
    float thresholdDb = 0.0f; ///< the decided threshold, -68..-38 dB
};

/** The threshold the statistics ask for, before the current setting is taken into account. */
Threshold decide (const AutoPassStats& stats, const GateLevelHistograms& levels);

/** The threshold to set against the current "cleanGateAmount": an amount of 0.001 or less uses the decision; else
    the current threshold stays while the decision lies within 2.5 dB of it, and otherwise the two are blended a
    quarter and three quarters, to the nearest dB. */
float smoothedThresholdDb (float decidedDb, float currentAmount);

/** The gate threshold of an amount (0..1) and back, clamped to 0..1. */
float thresholdOf (float amount);
float amountFor (float thresholdDb);

constexpr float attackMs = 2.0f;
constexpr float releaseMs = 220.0f;
} // namespace GateAutoDecision
