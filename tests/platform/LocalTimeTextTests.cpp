/*
 * Checks formatting of a moment in local time, and the empty result for a format that is empty,
 * null or too long.
 */
#include <gtest/gtest.h>

#include "platform/LocalTimeText.h"

TEST (LocalTimeText, WritesTheMomentInLocalTimeOrNothing)
{
    // juce::Time counts months from 0, so 11 is December.
    const juce::Time moment (2023, 11, 31, 22, 7, 0); // 31 December 2023, 22:07 local time
    const auto seconds = moment.toMilliseconds() / 1000;
    EXPECT_EQ (LocalTimeText::format (seconds, "%Y-%m-%d %H:%M"), "2023-12-31 22:07");
    EXPECT_EQ (LocalTimeText::format (seconds, "%H"), "22");

    EXPECT_EQ (LocalTimeText::format (seconds, ""), "");
    EXPECT_EQ (LocalTimeText::format (seconds, nullptr), "");
    EXPECT_EQ (LocalTimeText::format (seconds, "%Y-%m-%d %H:%M:%S and then some more"), "") << "longer than 31 bytes";
}
