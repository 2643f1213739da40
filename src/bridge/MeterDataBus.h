#pragma once

#include <atomic>
#include <cstdint>

/**
    Single readings that the block callback hands to the editor, the meter strip and the Vocal Suite
    window: the selected chain's dynamics and de-esser reductions, the output limiter's reduction,
    the clean stage's status and the tuning readout.

    Every field is written by the audio thread and read by the message thread, so each one is an
    atomic. The fields are independent readings, so relaxed ordering is enough; a reader may see
    fields from different chunks. The click counter is changed only by read-modify-write on both
    sides (the audio thread adds, the editor exchanges it with 0).
*/
struct MeterDataBus
{
    std::atomic<float> dynPeakReductionDb { 0.0f };
    std::atomic<float> dynLevelReductionDb { 0.0f };
    std::atomic<float> dynInputDb { -100.0f };
    std::atomic<float> dynTotalReductionDb { 0.0f };
    std::atomic<float> deesserReductionDb { 0.0f };
    std::atomic<float> limiterReductionDb { 0.0f };

    std::atomic<float> cleanGateGainDb { 0.0f };
    std::atomic<float> cleanInputDb { -100.0f };
    std::atomic<float> cleanGateThresholdDb { -80.0f };
    std::atomic<float> cleanGateGain { 0.0f };
    std::atomic<float> cleanDenoiseReading { 0.0f };
    std::atomic<float> cleanDeroomReading { 0.0f };
    std::atomic<float> cleanDebreathReading { 0.0f };
    std::atomic<bool> breathMapActive { false };
    std::atomic<int64_t> breathLookupPosition { -1 };
    std::atomic<int32_t> breathRegionCount { 0 };
    std::atomic<int64_t> breathFirstRegionStart { -1 };
    std::atomic<int64_t> breathLastRegionEnd { -1 };
    std::atomic<float> breathPeakReading { 0.0f };
    std::atomic<int32_t> breathAnalyzerIndex { -1 };
    std::atomic<float> cleanLevelReading { 0.0f };
    std::atomic<float> clickActivity { 0.0f };
    std::atomic<int32_t> clickCount { 0 };

    std::atomic<float> tuningPitchHz { 0.0f };
    std::atomic<float> tuningTargetNote { -1.0f };
    std::atomic<float> tuningConfidence { 0.0f };
    std::atomic<float> tuningCorrection { 0.0f };
    std::atomic<float> tuningActivity { 0.0f };
    std::atomic<int32_t> detectedKey { 0 };
    std::atomic<int32_t> detectedScale { 0 };
    std::atomic<bool> keyStable { false };

    /** Stores the idle values that a preparation starts from. The breath-map and key readings and
        the clean level reading keep their values: they describe analyses that outlive a preparation. */
    void resetForPreparation() noexcept
    {
        dynPeakReductionDb.exchange (0.0f);
        dynLevelReductionDb.exchange (0.0f);
        dynInputDb.exchange (-100.0f);
        dynTotalReductionDb.exchange (0.0f);
        deesserReductionDb.exchange (0.0f);
        limiterReductionDb.exchange (0.0f);

        cleanGateGainDb.exchange (0.0f);
        cleanInputDb.exchange (-100.0f);
        cleanGateThresholdDb.exchange (-80.0f);
        cleanGateGain.exchange (0.0f);
        cleanDenoiseReading.exchange (0.0f);
        cleanDeroomReading.exchange (0.0f);
        cleanDebreathReading.exchange (0.0f);
        clickActivity.exchange (0.0f);
        clickCount.exchange (0);

        tuningPitchHz.exchange (0.0f);
        tuningTargetNote.exchange (-1.0f);
        tuningConfidence.exchange (0.0f);
        tuningCorrection.exchange (0.0f);
        tuningActivity.exchange (0.0f);
    }

    /** Audio thread: adds the clicks repaired in a chunk to the counter the editor collects. */
    void addRepairedClicks (int32_t clicks) noexcept
    {
        if (clicks > 0)
            clickCount.fetch_add (clicks, std::memory_order_relaxed);
    }

    /** Message thread: takes the clicks counted since the last collection. */
    int32_t collectClickCount() noexcept { return clickCount.exchange (0, std::memory_order_relaxed); }
};
