#pragma once

#include <atomic>

/**
    The de-esser readings that the De-Esser panel shows, one set per chain: the block callback copies the selected
    chain's readings here every chunk, and the editor may refresh them the same way. They keep their last values
    while the de-esser does not run.
*/
struct DeEsserDisplay
{
    std::atomic<float> reductionDb { 0.0f }; // smoothed reduction, -60 ... 0
    std::atomic<float> activity { 0.0f };    // smoothed detector activity, 0 ... 1
    std::atomic<float> frequencyHz { 6500.0f };

    void store (float reduction, float detectorActivity, float detectorHz) noexcept
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        reductionDb.store (reduction, relaxed);
        activity.store (detectorActivity, relaxed);
        frequencyHz.store (detectorHz, relaxed);
    }
};
