#include <gtest/gtest.h>

#include "dsp/common/PageTouch.h"
#include "support/PageFaults.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace
{
constexpr std::size_t megabytes = 1 << 20;

/** Appends to a vector within its reserved capacity, as the audio thread does; returns the faults it took. */
long faultsOfAppending (std::vector<float>& vector)
{
    const long before = minorFaultsOfThisThread();
    while (vector.size() < vector.capacity())
        vector.push_back ((float) vector.size());
    return minorFaultsOfThisThread() - before;
}
} // namespace

TEST (PageTouch, ReservedRoomTakesNoFaultOnceTouched)
{
    if (minorFaultsOfThisThread() < 0)
        GTEST_SKIP() << "the system does not count a thread's page faults";

    // Larger than the allocator ever serves from memory it has had before (glibc raises the size it maps afresh up
    // to 32 MB as a long run frees large blocks): the room comes fresh from the system, untouched.
    std::vector<float> reservedOnly, touched;
    reservedOnly.reserve (40 * megabytes / sizeof (float));
    touched.reserve (40 * megabytes / sizeof (float));
    PageTouch::touchCapacity (touched);

    EXPECT_GT (faultsOfAppending (reservedOnly), 100) << "reserving alone leaves the pages out";
    EXPECT_EQ (faultsOfAppending (touched), 0);
}

TEST (PageTouch, ContentsAndTheClearedFlagStayAsTheyWere)
{
    juce::AudioBuffer<float> cleared (2, (int) (megabytes / sizeof (float)));
    cleared.clear();
    juce::AudioBuffer<float> filled (2, 4096);
    for (int ch = 0; ch < 2; ++ch)
        std::iota (filled.getWritePointer (ch), filled.getWritePointer (ch) + filled.getNumSamples(), (float) ch);
    const juce::AudioBuffer<float> original (filled);

    PageTouch::touchChannels (cleared);
    PageTouch::touchChannels (filled);

    EXPECT_TRUE (cleared.hasBeenCleared());
    EXPECT_EQ (cleared.getMagnitude (0, cleared.getNumSamples()), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (filled.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * 4096), 0);
}
