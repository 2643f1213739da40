#include <gtest/gtest.h>

#include "processor/TransportJump.h"

TEST (TransportJump, Thresholds)
{
    struct Case { int64_t previous, current; bool jump; };
    const int64_t forwardSlack = (int64_t) (0.05 * 48000.0) + 2048; // 4448 samples at 48 kHz
    for (const auto& c : { Case { 100000, 100000 - 2048, false }, Case { 100000, 100000 - 2049, true },
                           Case { 100000, 100000 + forwardSlack, false }, Case { 100000, 100000 + forwardSlack + 1, true },
                           Case { -1, 500000, false }, Case { 500000, -1, false } })
        EXPECT_EQ (isTransportJump (c.previous, c.current, 48000.0), c.jump) << c.previous << " -> " << c.current;
}
