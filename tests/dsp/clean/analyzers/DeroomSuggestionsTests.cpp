/*
 * Tests how a reverberation time and a map of room regions become a deroom amount and a tail
 * length. The amount is a product of a base from the time, a factor from the regions' confidence
 * and one from how much of the capture they cover, while the tail follows the time alone.
 */
#include "dsp/clean/analyzers/DeroomSuggestions.h"

#include <gtest/gtest.h>

using namespace ZuvovIvez;

namespace
{
/** count regions of the given confidence that together span `covered` samples. */
std::vector<RoomRegion> regions (int count, float confidence, int64_t covered)
{
    std::vector<RoomRegion> list;
    // The starts stay 100000 apart whatever the length, so long regions overlap: two sharing
    // 4000000 samples cover 0..2000000 and 100000..2100000.
    for (int i = 0; i < count; ++i)
        list.push_back ({ i * 100000, i * 100000 + covered / count, 0, 0, confidence, {} });
    return list;
}
} // namespace

TEST (DeroomSuggestions, AmountFollowsTheRt60AndTheMapTailHalfTheRt60)
{
    // With a million samples, 14000 and 40000 covered are 1.4 % and 4 %, just under the two
    // coverage limits.
    constexpr int64_t capture = 1000000;
    const struct
    {
        const char* what;
        float rt60;
        std::vector<RoomRegion> map;
        int64_t captureLength;
        float amount, tailMs;
    } cases[] = {
        { "0.5 s, confidence 0.9, 40 % covered: 0.504 x 0.972 x 1.08", 0.5f, regions (4, 0.9f, 400000), capture, 0.504f * 0.972f * 1.08f, 250.0f },
        { "1.2 s: the base is full and the amount is held to 0.88", 1.2f, regions (4, 0.9f, 400000), capture, 0.88f, 350.0f },
        { "1.2 s with confidence 0.3: the factor alone", 1.2f, regions (2, 0.3f, 200000), capture, 0.72f + 0.28f * 0.3f, 350.0f },
        { "no region, no amount", 0.5f, {}, capture, 0.0f, 250.0f },
        { "under 1.5 % covered", 0.5f, regions (1, 0.5f, 14000), capture, 0.504f * 0.86f * 0.55f, 250.0f },
        { "under 5 % covered", 0.5f, regions (1, 0.5f, 40000), capture, 0.504f * 0.86f * 0.78f, 250.0f },
        { "well covered but not confident", 0.5f, regions (1, 0.7f, 400000), capture, 0.504f * 0.916f, 250.0f },
        { "coverage counts no more than the whole capture", 0.5f, regions (2, 0.9f, 4000000), capture, 0.504f * 0.972f * 1.08f, 250.0f },
        { "confidence counts within 0..1", 0.5f, regions (1, 3.0f, 400000), capture, 0.504f * 1.08f, 250.0f },
        { "an empty capture", 0.5f, regions (1, 0.5f, 1000), 0, 0.504f * 0.86f * 0.55f, 250.0f },
        { "no room to speak of", 0.08f, regions (4, 0.9f, 400000), capture, 0.0f, 60.0f },
        { "the unmeasured room", 0.3f, {}, capture, 0.0f, 150.0f },
    };

    for (const auto& c : cases)
    {
        // The confidence factor is 0.72 + 0.28 x confidence, so 0.9 gives 0.972 and 0.5 gives
        // 0.86. The tail is held within 60 and 350 ms: half of 1.2 s would be 600, half of 0.08 s
        // only 40.
        const auto s = suggestDeroomSettings (c.rt60, c.map, c.captureLength);
        EXPECT_NEAR (s.amount, c.amount, 1.0e-5f) << c.what;
        EXPECT_FLOAT_EQ (s.tailMs, c.tailMs) << c.what;
    }
}
