/*
 * Turns the levels heard in a listening pass into a gate threshold in dB and maps it to and from
 * the 0..1 amount. decide reads percentiles off the histograms and bounds them; its result then
 * goes through smoothedThresholdDb and amountFor before it is written. No state is kept between
 * calls.
 */
#include "editor/GateAutoDecision.h"

#include "ui/auto/AutoPassStats.h"

#include <algorithm>
#include <cmath>

namespace GateAutoDecision
{
float percentileDb (const GateLevelHistograms::Histogram& histogram, int entries, float fraction)
{
    // With 25 entries, a fraction of 0.5 wants the 13th frame. The lower limit of 1 stops the walk
    // from ending in an empty bin 0.
    const int wanted = std::clamp ((int) std::ceil (fraction * (float) entries), 1, std::max (1, entries));
    int runningTotal = 0;
    for (int bin = 0; bin < GateLevelHistograms::bins; ++bin)
    {
        runningTotal += histogram[(size_t) bin];
        if (runningTotal >= wanted)
            return GateLevelHistograms::levelOf (bin);
    }
    return GateLevelHistograms::levelOf (GateLevelHistograms::bins - 1);
}

Threshold decide (const AutoPassStats& stats, const GateLevelHistograms& levels)
{
    Threshold t;
    t.voiceLowDb = percentileDb (levels.voiced, stats.voicedFrames, 0.18f);
    t.voiceMidDb = percentileDb (levels.voiced, stats.voicedFrames, 0.5f) - 14.0f;
    t.quietHighDb = levels.quietFrames > 0 ? percentileDb (levels.quiet, levels.quietFrames, 0.88f) + 6.0f : -74.0f;

    // A voice that is often silent between words, or that has little crest, gets more room under it.
    t.marginDb = 13.5f + 2.5f * (1.0f - std::min (1.0f, stats.voicedRatio()));
    if (stats.mean (stats.sumCrest) < 8.0f)
        t.marginDb += 1.5f;

    t.underVoiceDb = t.voiceLowDb - t.marginDb;
    if (levels.quietFrames >= 5)
        t.underVoiceDb = std::max (t.underVoiceDb, t.quietHighDb);

    // Voice levels of -40 (low) and -34 (median) with a 13.5 dB margin give -48, -49 and -53.5, so
    // the threshold rounds to -54. Because the smallest wins, a noisy room cannot lift the
    // threshold past the two voice limits.
    const float lowest = std::min ({ t.voiceMidDb, t.voiceLowDb - 9.0f, t.underVoiceDb });
    t.thresholdDb = lowest < -68.0f ? -68.0f : std::round (std::min (-38.0f, lowest));
    return t;
}

float smoothedThresholdDb (float decidedDb, float currentAmount)
{
    if (currentAmount <= 0.001f)
        return decidedDb;
    const float currentDb = thresholdOf (currentAmount);
    if (std::abs (decidedDb - currentDb) <= 2.5f)
        return currentDb;
    // From -50 dB with a decision of -58, this gives -56.
    return std::round (0.25f * currentDb + 0.75f * decidedDb);
}

float thresholdOf (float amount)
{
    return -70.0f + 45.0f * amount;
}

float amountFor (float thresholdDb)
{
    return std::clamp ((thresholdDb + 70.0f) / 45.0f, 0.0f, 1.0f);
}
} // namespace GateAutoDecision
