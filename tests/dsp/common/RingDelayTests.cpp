#include <gtest/gtest.h>

#include "dsp/common/RingDelay.h"

#include <limits>
#include <vector>

TEST (RingDelay, DelaysAcrossCallsAndWrapsOrLeavesAnImpossibleDelayAlone)
{
    // Input 1, 2, 3, ... fed in calls of `callLength`; every output sample is the input `delay` samples earlier
    // (0 before the start), or the input itself when the ring cannot hold the delay.
    struct Case
    {
        int ringLength, delay, callLength;
        bool delays;
    };
    // Every delay the ring holds, with calls shorter and longer than the delay and than the ring (a read position just
    // ahead of the write position must still see the samples written before it, not after).
    std::vector<Case> cases { { 1, 0, 4, true }, { 8, 8, 5, false }, { 8, -1, 5, false }, { 0, 0, 5, false } };
    for (int delay = 0; delay < 8; ++delay)
        for (int callLength : { 1, 3, 5, 13 })
            cases.push_back ({ 8, delay, callLength, true });

    for (const auto& c : cases)
    {
        std::vector<float> ring ((size_t) std::max (1, c.ringLength), 0.0f);
        int writePos = 0, next = 1;

        for (int call = 0; call < 4; ++call)
        {
            std::vector<float> samples;
            for (int i = 0; i < c.callLength; ++i)
                samples.push_back ((float) next++);

            const int firstValue = (int) samples.front();
            const int end = RingDelay::process (samples.data(), c.callLength, ring.data(), c.ringLength, writePos, c.delay);
            EXPECT_EQ (end, c.delays ? (writePos + c.callLength) % c.ringLength : writePos)
                << c.ringLength << "/" << c.delay << "/" << c.callLength;
            writePos = end;

            for (int i = 0; i < c.callLength; ++i)
            {
                const int input = firstValue + i;
                const float expected = ! c.delays ? (float) input : (input - c.delay >= 1 ? (float) (input - c.delay) : 0.0f);
                EXPECT_EQ (samples[(size_t) i], expected) << c.ringLength << "/" << c.delay << "/" << c.callLength << " sample " << input;
            }
        }
    }

    // Calls without delay still leave their samples in the ring: a delay taken up afterwards reads them.
    for (int callLength : { 1, 3, 5, 13 })
    {
        std::vector<float> ring (8, 0.0f);
        int writePos = 3, next = 1;
        for (const int delay : { 0, 0, 0, 5 })
        {
            std::vector<float> samples;
            for (int i = 0; i < callLength; ++i)
                samples.push_back ((float) next++);
            const int firstValue = (int) samples.front();
            writePos = RingDelay::process (samples.data(), callLength, ring.data(), 8, writePos, delay);

            for (int i = 0; i < callLength; ++i)
                EXPECT_EQ (samples[(size_t) i], firstValue + i - delay >= 1 ? (float) (firstValue + i - delay) : 0.0f)
                    << callLength << " delay " << delay << " sample " << firstValue + i;
        }
        EXPECT_EQ (writePos, (3 + 4 * callLength) % 8) << callLength;
    }

    // Storing alone leaves the samples as they are and the ring as the undelayed calls leave it.
    for (int callLength : { 1, 3, 5, 13 })
    {
        std::vector<float> stored (8, 0.0f), passed (8, 0.0f);
        int storePos = 3, passPos = 3, next = 1;
        for (int call = 0; call < 4; ++call)
        {
            std::vector<float> samples;
            for (int i = 0; i < callLength; ++i)
                samples.push_back (i == 1 ? std::numeric_limits<float>::infinity() : (float) next++);
            auto copy = samples;
            storePos = RingDelay::store (samples.data(), callLength, stored.data(), 8, storePos);
            passPos = RingDelay::process (copy.data(), callLength, passed.data(), 8, passPos, 0);
            EXPECT_EQ (samples[(size_t) std::min (1, callLength - 1)], callLength > 1 ? std::numeric_limits<float>::infinity() : 1.0f + (float) call);
            ASSERT_EQ (storePos, passPos) << callLength;
            ASSERT_EQ (stored, passed) << callLength;
        }
    }
}

TEST (RingDelay, NonFiniteInputLeavesAsSilenceAndChannelsShareThePosition)
{
    juce::AudioBuffer<float> audio (2, 4), rings (1, 3); // the second channel has no ring and stays as it is
    rings.clear();
    for (int i = 0; i < 4; ++i)
    {
        audio.setSample (0, i, i == 1 ? std::numeric_limits<float>::quiet_NaN() : 1.0f);
        audio.setSample (1, i, 5.0f);
    }

    EXPECT_EQ (RingDelay::process (juce::dsp::AudioBlock<float> (audio), rings, 2, 1), 0);
    const float expected[] = { 0.0f, 1.0f, 0.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (audio.getSample (0, i), expected[i]) << i;
        EXPECT_EQ (audio.getSample (1, i), 5.0f) << i;
    }
}
