/*
 * Replaces the shared generator with one seeded alike to a twin, compares eight draws, then
 * expects the former generator back after the scope.
 */
#include <gtest/gtest.h>

#include "ui/common/UiRandom.h"

TEST (UiRandom, AReplacementWithAFixedSeedMakesTheSequenceKnown)
{
    auto* seededAtStart = &UiRandom::generator();
    {
        juce::Random seeded (42), expected (42);
        const UiRandom::Replacement replacement (seeded);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (UiRandom::generator().nextInt (1000), expected.nextInt (1000));
    }
    EXPECT_EQ (&UiRandom::generator(), seededAtStart);
}
