// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): the audio thread's side stores a set of EQ
// readings after every block while the editor's side loads them. Any data race fails the run; a value that no block
// stored, or one older than a value seen before, fails the test.

#include "bridge/EqStageReadings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr float firstBase = 1000.0f; // above the readings' starting centres

/** The set a block with this number stores: every field derived from it, the cuts negative, the boosts positive. */
EqStageReadings::Values blockValues (int block)
{
    const auto n = (float) block;
    EqStageReadings::Values values;
    values.mudBaseHz = firstBase + n;
    values.boxBaseHz = firstBase + 2.0f * n;
    values.mudCutDb = -n;
    values.boxCutDb = -2.0f * n;
    values.colourBoostDb = { n, n + 0.25f, n + 0.5f, n + 0.75f };
    values.colourLiveDb = n + 0.75f;
    return values;
}

/** Whether the value is one that a block stored in that field, or the field's starting value. */
bool storedOrStart (float value, float start, float perBlock, float offset, int blocks)
{
    if (value == start)
        return true;
    const auto block = (value - offset) / perBlock;
    return block >= 1.0f && block <= (float) blocks && block == (float) (int) block;
}
} // namespace

TEST (EqStageReadingsStress, TheEditorLoadsOnlyValuesABlockStoredAndNeverGoesBack)
{
    EqStageReadings readings;
    constexpr int blocks = 200000;
    std::atomic<bool> done { false };

    std::thread audio (
        [&]
        {
            for (int block = 1; block <= blocks; ++block)
                readings.store (blockValues (block));
            done.store (true);
        });

    const EqStageReadings::Values start;
    auto last = start;
    bool known = true, forward = true;
    int loads = 0;
    const auto loadOnce = [&]
    {
        const auto values = readings.load();
        known = known && storedOrStart (values.mudBaseHz, start.mudBaseHz, 1.0f, firstBase, blocks)
                && storedOrStart (values.boxBaseHz, start.boxBaseHz, 2.0f, firstBase, blocks)
                && storedOrStart (values.mudCutDb, 0.0f, -1.0f, 0.0f, blocks)
                && storedOrStart (values.colourBoostDb[3], 0.0f, 1.0f, 0.75f, blocks);
        forward = forward && values.mudBaseHz >= last.mudBaseHz && values.mudCutDb <= last.mudCutDb
                  && values.colourLiveDb >= last.colourLiveDb;
        last = values;
        ++loads;
    };
    while (! done.load())
        loadOnce();
    audio.join();
    loadOnce();

    EXPECT_TRUE (known);
    EXPECT_TRUE (forward);
    EXPECT_EQ (last.colourBoostDb[3], blockValues (blocks).colourBoostDb[3]) << "the last block's set is the one that stays";
    EXPECT_GT (loads, 1);
}
