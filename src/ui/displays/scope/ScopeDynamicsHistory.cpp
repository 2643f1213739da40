/*
 * Advances the dynamics overlay's state by one tick. The raw readings are smoothed first, the ring
 * entries are made from the smoothed values, and the peak holds then follow those entries before
 * push stores them. All four rings share one write position, so the same index is the same tick in
 * each.
 */
#include "ui/displays/scope/ScopeDynamicsHistory.h"

#include "dsp/common/Clamp01.h"
#include "ui/displays/scope/ScopePanel.h"

using namespace UiSmoothing;

void ScopeDynamicsHistory::push (const std::array<float, 4>& entries) noexcept
{
    for (size_t ring = 0; ring < dynamicsHistory.size(); ++ring)
        dynamicsHistory[ring][(size_t) dynamicsHistoryIndex] = entries[ring];
    dynamicsHistoryIndex = (dynamicsHistoryIndex + 1) % historySize;
    ++dynamicsHistoryWritten;
}

void ScopePanel::updateDynamicsHistory()
{
    auto& d = *dynamicsHistory;
    const auto& view = d.dynamicsView;
    const auto now = lastTickTime; // the tick's clock
    // Taken before dynLastTime is overwritten below; the other order would give a step of no
    // length and stop the smoothing.
    const auto dt = stepSince (d.dynLastTime, now);
    const auto reductionShare = atRate (10.0, dt);
    approach (d.dynPeakGrSmooth, view.peakGrDb, reductionShare);
    approach (d.dynLevelGrSmooth, view.levelGrDb, reductionShare);
    approach (d.dynTotalGrSmooth, view.totalGrDb, reductionShare);
    approach (d.dynLevelDbSmooth, view.dynLevelDb, atRate (18.0, dt));
    d.dynLastTime = now;

    // Not live: the rings fill with zeros and the holds decay.
    std::array<float, 4> entries {};
    if (view.dynLive)
    {
        entries[ScopeDynamicsHistory::peakRing] = clamp01 (d.dynPeakGrSmooth / 24.0f);
        entries[ScopeDynamicsHistory::levelGrRing] = clamp01 (d.dynLevelGrSmooth / 24.0f);
        entries[ScopeDynamicsHistory::totalRing] = clamp01 (d.dynTotalGrSmooth / 24.0f);
        // The level ring maps -60..0 dB to 0..1, so -15 dB is stored as 0.75.
        entries[ScopeDynamicsHistory::levelRing] = clamp01 ((d.dynLevelDbSmooth + 60.0f) / 60.0f);
    }

    // A hold falls by 0.8 of the full scale per second, whatever the tick rate.
    const auto fall = (float) (0.8 * dt);
    d.dynamicsPeakHolds[0].follow (entries[ScopeDynamicsHistory::peakRing], now, 0.3, fall);
    d.dynamicsPeakHolds[1].follow (entries[ScopeDynamicsHistory::levelGrRing], now, 0.3, fall);

    d.push (entries);
}
