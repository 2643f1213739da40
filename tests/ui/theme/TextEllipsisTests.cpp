/*
 * Checks that a caption is shortened only when it is wider than its box, and then to the longest
 * prefix that still fits together with the ellipsis.
 */
#include <gtest/gtest.h>

#include "ui/theme/CvFonts.h"
#include "ui/theme/TextEllipsis.h"

namespace
{
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
}

TEST (TextEllipsis, ATextTooWideKeepsTheLongestPrefixThatFitsWithTheEllipsis)
{
    const auto font = CvFonts::mono (9.0f, true);
    const juce::String caption ("DEBREATH [A] n=3 st=2/3 pk=0.250 t=48000");
    const auto width = CvFonts::lineWidth (font, caption);

    EXPECT_EQ (TextEllipsis::fitted (font, caption, width), caption) << "exactly as wide as its box";
    EXPECT_EQ (TextEllipsis::fitted (font, "GR", 200.0f), "GR");

    for (const auto box : { 0.5f * width, 0.8f * width, width - 0.5f })
    {
        const auto shortened = TextEllipsis::fitted (font, caption, box);
        ASSERT_TRUE (shortened.endsWith (ellipsis)) << box;
        // The ellipsis is a single character, so dropping one leaves exactly the kept prefix.
        // Adding the next character back must overflow the box, which proves the prefix is the
        // longest.
        const auto kept = shortened.dropLastCharacters (1);
        EXPECT_TRUE (caption.startsWith (kept)) << box;
        EXPECT_LE (CvFonts::lineWidth (font, shortened), box);
        EXPECT_GT (CvFonts::lineWidth (font, caption.substring (0, kept.length() + 1) + ellipsis), box) << "one more would not fit";
    }

    for (const auto* shortText : { "GR", "ACT", "WORK", "7.5" })
        EXPECT_EQ (TextEllipsis::fitted (font, shortText, 8.0f), ellipsis) << shortText << ": the meter's 8 px boxes";
    // Even a box of no width gets the ellipsis, so the result can be wider than its box.
    EXPECT_EQ (TextEllipsis::fitted (font, "GR", 0.0f), ellipsis);
}
