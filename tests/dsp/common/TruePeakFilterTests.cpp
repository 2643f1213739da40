#include "dsp/common/TruePeakFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

TEST (TruePeakFilterHistory, TakingTheLastSamplesAtOnceLeavesTheRingOfPushingThemInTurn)
{
    // From every place the newest sample can stand at, runs as long as the history and longer: the whole ring (both
    // copies) and the newest place bit for bit as pushing the last taps leaves them, the history as pushing them all.
    std::array<float, 40> samples {};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * (float) i - 3.0f;

    for (int before = 0; before < TruePeakFilter::taps; ++before)
        for (int count : { TruePeakFilter::taps, TruePeakFilter::taps + 1, (int) samples.size() })
        {
            SCOPED_TRACE (testing::Message() << before << " pushed before, " << count << " taken");
            TruePeakFilter::History<float> lastPushed, allPushed, taken;
            for (int i = 0; i < before; ++i)
                for (auto* history : { &lastPushed, &allPushed, &taken })
                    history->push (-1.0f - (float) i);

            for (int i = 0; i < count; ++i)
            {
                allPushed.push (samples[(size_t) i]);
                if (i >= count - TruePeakFilter::taps)
                    lastPushed.push (samples[(size_t) i]);
            }
            taken.takeLast (samples.data(), count);

            EXPECT_EQ (taken.newest, lastPushed.newest);
            EXPECT_EQ (std::memcmp (taken.ring, lastPushed.ring, sizeof (taken.ring)), 0);
            EXPECT_EQ (std::memcmp (taken.newestFirst(), allPushed.newestFirst(), TruePeakFilter::taps * sizeof (float)), 0);
        }
}
