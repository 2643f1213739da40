// Built as its own executable under ThreadSanitizer (corvane_tsan_tests): one thread publishes a stream of values as
// fast as it can while another takes them. Any data race fails the run; a torn or stale value fails the test.

#include "util/LatestValueSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Two halves that must always belong together. */
struct Pair
{
    long long value = 0;
    long long negated = 0;
};
} // namespace

TEST (LatestValueSlotStress, ReaderOnlyEverSeesWholeValuesInTheOrderTheyWerePublished)
{
    LatestValueSlot<Pair> slot;
    constexpr long long count = 400000;
    std::atomic<bool> writerDone { false };

    std::thread writer (
        [&]
        {
            for (long long n = 1; n <= count; ++n)
                slot.publish ({ n, -n });
            writerDone.store (true);
        });

    long long last = 0, taken = 0;
    bool whole = true, ordered = true;
    auto takeOne = [&]
    {
        if (const auto pair = slot.take())
        {
            whole = whole && pair->negated == -pair->value;
            ordered = ordered && pair->value > last;
            last = pair->value;
            ++taken;
        }
    };
    while (! writerDone.load())
        takeOne();
    writer.join();
    takeOne();

    EXPECT_TRUE (whole);
    EXPECT_TRUE (ordered);
    EXPECT_EQ (last, count) << "the last value published is the last one taken";
    EXPECT_GT (taken, 1);
    EXPECT_FALSE (slot.take().has_value()) << "a value is taken once";
}
