/*
 * Checks the text and the chip that show a readout beside a point in the scope. The formatting
 * functions turn a frequency into a number with a unit and into a note name. placeReadoutChip
 * positions a given size, readoutChipArea derives that size from the texts, and the drawing has to
 * stay close to the area so obtained.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeReadoutChip.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/HeaderLook.h"

#include <limits>

using namespace ScopeReadouts;

TEST (ScopeReadoutText, FrequenciesReadWithTheDecimalsOfTheirRange)
{
    // The range is chosen from the unrounded value, so values just under a limit keep the format
    // of the lower range: 99.96 gives "100.0 Hz" and 9999 gives "10.00 kHz".
    const std::pair<float, const char*> cases[] = {
        { 62.0f, "62.0 Hz" },
        { 99.96f, "100.0 Hz" },
        { 100.0f, "100 Hz" },
        { 440.5f, "441 Hz" },
        { 999.6f, "1000 Hz" },
        { 1000.0f, "1.00 kHz" },
        { 1500.0f, "1.50 kHz" },
        { 9999.0f, "10.00 kHz" },
        { 10000.0f, "10.0 kHz" },
        { 12500.0f, "12.5 kHz" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (formatHzReadout (hz), text) << hz;
}

TEST (ScopeReadoutText, NoteNamesCarryTheirOffsetInCentsAndNonsenseGivesNothing)
{
    // Offsets count from the nearest semitone: 450 Hz is 12 x log2(450 / 440) = 0.39 semitones
    // above A4, hence +39. An offset that rounds to 0 is left out, as for 261.63. At 4 Hz the note
    // number is -12, and the octave goes on down to -2.
    const std::pair<float, const char*> cases[] = {
        { 440.0f, "A4" },
        { 261.63f, "C4" },
        { 450.0f, "A4 +39 ct" },
        { 105.0f, "G#2 +19 ct" },
        { 80.0f, "D#2 +49 ct" },
        { 8.0f, "C-1 -38 ct" },
        { 4.0f, "C-2 -38 ct" },
        { 0.0f, "" },
        { -1.0f, "" },
        { std::numeric_limits<float>::quiet_NaN(), "" },
        { std::numeric_limits<float>::infinity(), "" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (noteNameForHz (hz), text) << hz;
}

TEST (ScopeReadoutChipPlacement, SitsRightOfAndAboveTheAnchorFlipsAtTheRightEdgeAndKeepsAMargin)
{
    const juce::Rectangle<int> bounds { 20, 44, 528, 186 };

    // Right of the anchor by 14 and above it by 12: x is 200 + 14 = 214 and y is 150 - 50 - 12 =
    // 88.
    const auto free = placeReadoutChip (bounds, { 200.0f, 150.0f }, 100.0f, 50.0f);
    EXPECT_EQ (free, juce::Rectangle<float> (214.0f, 88.0f, 100.0f, 50.0f));

    // Unflipped, the chip would end at 500 + 14 + 100 = 614, beyond the right edge at 548.
    const auto nearRight = placeReadoutChip (bounds, { 500.0f, 150.0f }, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ (nearRight.getRight(), 500.0f - 14.0f) << "flipped to the left of the anchor";

    // The y wanted is 60 - 50 - 12 = -2, so the top margin of 4 takes over.
    const auto nearTop = placeReadoutChip (bounds, { 200.0f, 60.0f }, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ (nearTop.getY(), 44.0f + 4.0f);

    const auto nearBottomLeft = placeReadoutChip (bounds, { 21.0f, 400.0f }, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ (nearBottomLeft.getBottom(), 230.0f - 4.0f);
    EXPECT_FLOAT_EQ (nearBottomLeft.getX(), 35.0f);

    // A chip larger than the bounds cannot keep both margins; left and top take precedence, so its
    // beginning stays in view.
    const auto tooBig = placeReadoutChip (bounds, { 300.0f, 150.0f }, 600.0f, 300.0f);
    EXPECT_FLOAT_EQ (tooBig.getX(), 24.0f) << "the left margin wins";
    EXPECT_FLOAT_EQ (tooBig.getY(), 48.0f) << "the top margin wins";
}

TEST (ScopeReadoutChip, GrowsWithItsTextsAndDrawsOnlyInsideItsPlace)
{
    const juce::Rectangle<int> bounds { 0, 0, 300, 160 };
    const juce::Point<float> anchor { 80.0f, 120.0f };
    const auto one = readoutChipArea (bounds, anchor, "105 Hz", {});
    const auto two = readoutChipArea (bounds, anchor, "105 Hz", "G#2 +19 ct    +3.5 dB");
    EXPECT_GT (two.getHeight(), one.getHeight());
    EXPECT_GT (two.getWidth(), one.getWidth()) << "the longer sub text sets the width";

    const auto painted = drawing (300, 160, [&] (juce::Graphics& g)
                                  { ScopePanel::drawReadoutChip (g, bounds, anchor, "105 Hz", "G#2 +19 ct    +3.5 dB", HeaderLook::accentOrange, 1.0f); });
    // The negative trim extends the area, so the drawing may reach 3 below the chip but only 0.5
    // above it.
    EXPECT_TRUE (nothingOutside (painted, two.expanded (1.5f, 0.5f).withTrimmedBottom (-2.5f)));
    EXPECT_TRUE (pixelIs (painted, juce::Point<float> (two.getRight() - 6.0f, two.getCentreY()), HeaderLook::screenBase.brighter (0.06f).interpolatedWith (HeaderLook::screenInner, 0.5f), 40))
        << "the body fills the chip";
}

TEST (ScopeReadoutChip, DrawsNothingForAnEmptyTextAFaintAlphaOrEmptyBounds)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        juce::String main;
        float alpha;
    };
    // Each case spoils one condition and leaves the others drawable, so each is shown to suffice
    // alone. The sub text is given every time and does not cause a chip without a main text.
    const Case cases[] = {
        { "empty main text", { 0, 0, 300, 160 }, {}, 1.0f },
        { "alpha below 0.02", { 0, 0, 300, 160 }, "440 Hz", 0.019f },
        { "empty bounds", { 0, 0, 0, 160 }, "440 Hz", 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto painted = drawing (300, 160, [&] (juce::Graphics& g)
                                      { ScopePanel::drawReadoutChip (g, c.bounds, { 80.0f, 120.0f }, c.main, "A4", HeaderLook::accentTeal, c.alpha); });
        EXPECT_TRUE (isBlank (painted)) << c.what;
    }
}
