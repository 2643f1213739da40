#pragma once

#include "ui/common/UiSmoothing.h"

#include <array>
#include <cstdint>

/** The Dynamics section's view, written by the editor on each of its ticks, and what the scope's tick keeps of it
    for the dynamics overlay: the smoothed reductions and level, the stages' peak holds and the last 256 ticks of
    history. */
struct ScopeDynamicsHistory
{
    static constexpr int historySize = 256;

    /** The two compressor stages (peak and level) as the editor reads them. Reductions are positive dB, 0..24. */
    struct View
    {
        bool dynLive = false; ///< Dynamics is on and at least one stage is active
        float peakGrDb = 0.0f;
        float levelGrDb = 0.0f;
        float totalGrDb = 0.0f;
        float dynLevelDb = -100.0f; ///< the stage's signal level, dBFS, -100..0
        float peakAmount = 0.0f;    ///< a stage is on while its amount is above 0.001
        float levelAmount = 0.0f;
        float peakThresholdDb = -18.0f; ///< the stages' static curves: threshold, ratio and knee width
        float peakRatio = 4.0f;
        float peakKneeDb = 2.0f;
        float levelThresholdDb = -20.0f;
        float levelRatio = 2.5f;
        float levelKneeDb = 10.0f;
    };

    /** The rings of dynamicsHistory, each 0..1. */
    enum Ring : int
    {
        peakRing,
        levelGrRing,
        totalRing,
        levelRing
    };

    /** Writes an entry into each ring, in the rings' order, at the next write position, and moves on. */
    void push (const std::array<float, 4>& entries) noexcept;

    View dynamicsView;

    float dynPeakGrSmooth = 0.0f;
    float dynLevelGrSmooth = 0.0f;
    float dynTotalGrSmooth = 0.0f;
    float dynLevelDbSmooth = -100.0f;
    double dynLastTime = 0.0;
    std::array<HeldPeak, 2> dynamicsPeakHolds {}; ///< the peak and level stages' reductions, 0..1
    std::array<std::array<float, historySize>, 4> dynamicsHistory {};
    int dynamicsHistoryIndex = 0;            ///< the next write position
    std::int64_t dynamicsHistoryWritten = 0; ///< how many entries were written: the newest is numbered one less
};
