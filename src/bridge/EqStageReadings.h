#pragma once

#include <array>
#include <atomic>

/**
    What one chain's EQ stage shows the scope's EQ view: the MUD and BOX base centres (before the user's offsets), the
    present MUD and BOX cuts and the Colour stage's present boosts. The audio thread stores a set after every block;
    the editor loads one on its tick. Each value is an atomic of its own, so a loaded set may mix two blocks.
*/
class EqStageReadings
{
public:
    static constexpr int numColourBands = 4;

    struct Values
    {
        float mudBaseHz = 250.0f;
        float boxBaseHz = 800.0f;
        float mudCutDb = 0.0f; ///< 0 or negative; 0 outside the Cleanup job
        float boxCutDb = 0.0f;
        float colourLiveDb = 0.0f;                          ///< the largest of the four boosts
        std::array<float, numColourBands> colourBoostDb {}; ///< Warmth, Honey, Bite, Silk: 0 or positive
    };

    /** Audio thread. */
    void store (const Values& values) noexcept
    {
        mudBaseHz.store (values.mudBaseHz, relaxed);
        boxBaseHz.store (values.boxBaseHz, relaxed);
        mudCutDb.store (values.mudCutDb, relaxed);
        boxCutDb.store (values.boxCutDb, relaxed);
        colourLiveDb.store (values.colourLiveDb, relaxed);
        for (size_t band = 0; band < colourBoostDb.size(); ++band)
            colourBoostDb[band].store (values.colourBoostDb[band], relaxed);
    }

    /** Any thread. */
    Values load() const noexcept
    {
        Values values;
        values.mudBaseHz = mudBaseHz.load (relaxed);
        values.boxBaseHz = boxBaseHz.load (relaxed);
        values.mudCutDb = mudCutDb.load (relaxed);
        values.boxCutDb = boxCutDb.load (relaxed);
        values.colourLiveDb = colourLiveDb.load (relaxed);
        for (size_t band = 0; band < colourBoostDb.size(); ++band)
            values.colourBoostDb[band] = colourBoostDb[band].load (relaxed);
        return values;
    }

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    std::atomic<float> mudBaseHz { 250.0f };
    std::atomic<float> boxBaseHz { 800.0f };
    std::atomic<float> mudCutDb { 0.0f };
    std::atomic<float> boxCutDb { 0.0f };
    std::atomic<float> colourLiveDb { 0.0f };
    std::array<std::atomic<float>, numColourBands> colourBoostDb { { 0.0f, 0.0f, 0.0f, 0.0f } };
};
