/*
 * Checks a ring of float samples whose read and write positions count up through the stream
 * instead of starting over at the ring's end. What is queued is the difference between the two
 * positions, so the tests look at these as well as at the samples. Pushing, topping up and
 * dropping are each followed by a read or a position check that shows what the reader would get.
 */
#include "dsp/pitch/worker/SampleRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace
{
// Starts at 1 by default so that no sample equals the zeros a dry ring reads.
std::vector<float> ramp (int count, float first = 1.0f)
{
    std::vector<float> samples ((size_t) count);
    std::iota (samples.begin(), samples.end(), first);
    return samples;
}
} // namespace

TEST (SampleRing, AFullRingDropsWhatDoesNotFitAndADryRingReadsZerosWithoutMoving)
{
    SampleRing ring;
    ring.setUp (16);
    const auto input = ramp (20);

    EXPECT_EQ (ring.push (input.data(), 20), 16) << "the ring holds its size";
    EXPECT_EQ (ring.push (input.data(), 5), 0) << "a full ring takes nothing and does not wait";

    std::vector<float> output (20, -1.0f);
    EXPECT_EQ (ring.read (output.data(), 20), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (output[(size_t) i], input[(size_t) i]);
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ (output[(size_t) i], 0.0f) << "dry: zeros";
    EXPECT_EQ (ring.readPos.load(), 16) << "a dry read does not move past what was written";

    EXPECT_EQ (ring.push (input.data(), 3), 3) << "room again once read";
    EXPECT_EQ (ring.read (output.data(), 2), 2);
    EXPECT_EQ (output[0], 1.0f);
}

TEST (SampleRing, PositionsPastTwoToTheThirtyOneWrapIntoTheSlots)
{
    SampleRing ring;
    ring.setUp (8);
    // 2 to the 33 is a multiple of 8, so this position falls on the same slot as position 5, and
    // only a 64-bit count can hold it.
    const std::int64_t far = (std::int64_t { 1 } << 33) + 5;
    ring.writePos.store (far);
    ring.readPos.store (far);

    const std::vector<double> input { 0.5, -0.25, 2.0 };
    EXPECT_EQ (ring.push (input.data(), 3), 3);
    EXPECT_EQ (ring.at (far + 2), 2.0f);

    float output[3] {};
    ring.read (output, 3);
    EXPECT_EQ (output[0], 0.5f);
    EXPECT_EQ (output[1], -0.25f);
    EXPECT_EQ (ring.readPos.load(), far + 3);
}

TEST (SampleRing, TopUpLeadWritesZerosOnlyUpToTheLeadAheadOfTheReader)
{
    SampleRing ring;
    ring.setUp (16);
    ring.topUpLead (6);
    EXPECT_EQ (ring.writePos.load(), 6);

    const auto input = ramp (4);
    ring.push (input.data(), 4);
    ring.topUpLead (6);
    EXPECT_EQ (ring.writePos.load(), 10) << "a ring already ahead by more than the lead is left alone";

    std::vector<float> output (8);
    ring.read (output.data(), 8);
    // 10 samples were written and 8 read, so 2 are left and 4 zeros are added, the first of them
    // at position 10.
    ring.topUpLead (6);
    EXPECT_EQ (ring.writePos.load(), 8 + 6);
    EXPECT_EQ (ring.at (10), 0.0f);

    // With 6 samples queued there is room for 10 more, far fewer than the lead of 100 asks for.
    ring.topUpLead (100);
    EXPECT_EQ (ring.writePos.load() - ring.readPos.load(), 16) << "never more than the ring holds";
}

TEST (SampleRing, DropPendingSkipsEverythingPushed)
{
    SampleRing ring;
    ring.setUp (8);
    const auto input = ramp (5);
    ring.push (input.data(), 5);
    ring.dropPending();
    float output[2] { -1.0f, -1.0f };
    EXPECT_EQ (ring.read (output, 2), 0);
    EXPECT_EQ (output[0], 0.0f);
}
