/*
 * Checks where tooltips are placed, how their speech bubble is drawn and when it is painted anew.
 * Drawing takes two calls in a fixed order: getTooltipBounds places the bubble and settles its
 * tail from the anchor or the mouse, then drawTooltip, which is given just the text and the size,
 * draws with that tail. A test that draws must therefore place the same text on the same look and
 * feel first. Expected positions are built from the measured text size, so they do not depend on
 * one font's metrics.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/CatSpeech.h"
#include "ui/theme/CustomLookAndFeel.h"

#include <limits>

namespace
{
const juce::String tip = "Reset to default";
// As an x this means that the provider has no anchor to offer, and the bubble then goes by the
// mouse.
constexpr int noAnchorX = std::numeric_limits<int>::min();

/** The tooltip text's size as the bubble measures it. */
juce::Point<int> textSize (const juce::String& text)
{
    const auto layout = catspeech::layOut (text, juce::Colours::black);
    return { (int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()) };
}

/** The bubble as the tooltip window paints it at the bounds just placed. */
Painting paintBubble (CustomLookAndFeel& lookAndFeel, juce::Rectangle<int> bounds)
{
    Painting painting;
    painting.image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (painting.image);
    lookAndFeel.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
    return painting;
}

/** The lowest row that holds anything. */
int lowestInkedRow (const Painting& painting, int tolerance = 24)
{
    // Scans upwards, so the first pixel above the tolerance gives the lowest row; a blank picture
    // gives -1.
    for (int y = painting.image.getHeight(); --y >= 0;)
        for (int x = 0; x < painting.image.getWidth(); ++x)
            if (painting.image.getPixelAt (x, y).getAlpha() > tolerance)
                return y;
    return -1;
}
} // namespace

TEST (TooltipBubble, AnAnchoredBubbleSitsAboveItsAnchorWithinTheParentAndItsTailReachesIt)
{
    const auto text = textSize (tip);
    // The origin is away from zero, so that mixing up the parent's coordinates with the bubble's
    // shows in the results.
    const juce::Rectangle<int> parent (10, 20, 800, 600);
    struct Case
    {
        const char* what;
        juce::Point<int> anchor;
        juce::Rectangle<int> parentArea;
        juce::Point<int> expectedTopLeft;
        int expectedTailTipY; ///< in the bubble's own coordinates
    };
    // The bubble starts 18 px left of the anchor (400 gives 382) and keeps 2 px inside the parent:
    // 20 + 2 = 22 at the top, 810 - (text.x + 42) - 2 at the right. In the open, its top plus the
    // tip's y is 400 - text.y - 100 + text.y + 100 = 400, the anchor itself. With the anchor at 30
    // the tip would be 8 px down, inside the body, so the shortest tail applies.
    const Case cases[] = {
        { "in the open: above the anchor, the tail down to it", { 400, 400 }, parent, { 382, 400 - text.y - 100 }, text.y + 100 },
        { "near the parent's top: at its top, the tail still at the anchor", { 300, 100 }, parent, { 282, 22 }, 100 - 22 },
        { "so near the top that the tail is at its shortest", { 300, 30 }, parent, { 282, 22 }, text.y + 24 },
        { "near the right edge: the bubble is moved left", { 800, 400 }, parent, { 810 - text.x - 44, 400 - text.y - 100 }, text.y + 100 },
        { "parent narrower than the bubble: its left edge wins", { 100, 400 }, { 10, 20, text.x + 20, 600 }, { 12, 400 - text.y - 100 }, text.y + 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
        lookAndFeel.tooltipAnchor = [anchor = c.anchor]
        { return anchor; };
        const auto bounds = lookAndFeel.getTooltipBounds (tip, { 50, 50 }, c.parentArea);
        EXPECT_EQ (bounds.getPosition(), c.expectedTopLeft);
        EXPECT_EQ (bounds.getWidth(), text.x + 42);
        // The height is the same in all five rows: a shorter tail leaves the rest of the bounds
        // empty rather than shrinking them.
        EXPECT_EQ (bounds.getHeight(), text.y + 102);

        // The tail ends in a point: the lowest ink of the bubble is at the tail's tip.
        const auto painting = paintBubble (lookAndFeel, bounds);
        EXPECT_NEAR (lowestInkedRow (painting), c.expectedTailTipY, 1);
        const auto tipX = (float) (c.anchor.x - bounds.getX());
        EXPECT_TRUE (holdsInk (painting, { tipX - 2.0f, (float) c.expectedTailTipY - 2.0f, 4.0f, 3.0f }, cvtheme::Theme::light().accentAlt, 80));
    }
}

TEST (TooltipBubble, OnABodyTooNarrowForItsTailTheBaseKeepsClearOfTheLeftCorner)
{
    // Pressed against the parent's right edge, the bubble has its tail's tip 25 px from its left edge.
    const auto text = textSize (tip);
    const juce::Rectangle<int> parent (0, 0, 800, 600);
    // The anchor alone would put the bubble at left + 25 - 18 = left + 7, so the parent's right
    // edge pushes it back to left.
    const auto left = parent.getRight() - text.x - 44;
    CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
    lookAndFeel.tooltipAnchor = [anchor = juce::Point<int> (left + 25, 400)]
    { return anchor; };
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 50, 50 }, parent);
    ASSERT_EQ (bounds.getX(), left);

    // Drawn 30 px wide, the body (7.6 to 28) has no place for the base 1 px clear of both corners: the base stays at
    // 21.1, clear of the left one, so the tail runs down from 17.6 .. 24.6 to the tip and leaves the left empty.
    const auto painting = paintBubble (lookAndFeel, bounds.withWidth (30));
    // The height is text.y + 102; less 82 that is the body's lower edge at text.y + 20, and the
    // strip lies 4 px under it.
    const auto belowBody = (float) bounds.getHeight() - 82.0f + 4.0f;
    // Cuts out a patch 4 px wide: from 12 it ends at 16, left of the tail's 17.6, and from 19.5 it
    // ends at 23.5, within the tail.
    const auto area = [&] (float x)
    { return painting.image.getClippedImage (painting.pixelsOf ({ x, belowBody, 4.0f, 2.0f })); };
    EXPECT_TRUE (isBlank ({ area (12.0f), 1.0f, {} }, 24)) << "no tail left of the lowest base";
    EXPECT_TRUE (holdsInk ({ area (19.5f), 1.0f, {} }, { 0.0f, 0.0f, 4.0f, 2.0f }, juce::Colour (0xfffefbf3), 8)) << "the tail's paper";
}

TEST (TooltipBubble, WithoutAnAnchorTheBubbleSitsBesideTheMouseWithItsTailUp)
{
    const auto text = textSize (tip);
    const juce::Rectangle<int> parent (0, 0, 800, 600);
    const std::pair<const char*, std::function<juce::Point<int>()>> providers[] = {
        { "no provider", nullptr },
        { "a provider that reports no anchor", []
          { return juce::Point<int> (noAnchorX, 0); } },
    };
    for (const auto& [what, provider] : providers)
    {
        SCOPED_TRACE (what);
        CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
        lookAndFeel.tooltipAnchor = provider;
        const auto bounds = lookAndFeel.getTooltipBounds (tip, { 100, 200 }, parent);
        // The bubble goes 4 px right of the mouse and 8 px below it: (100, 200) gives (104, 208).
        EXPECT_EQ (bounds, juce::Rectangle<int> (104, 208, text.x + 42, text.y + 34));

        // The tail rises 12 px from the body's top to its tip at x = 16.
        const auto painting = paintBubble (lookAndFeel, bounds);
        EXPECT_TRUE (holdsInk (painting, { 14.0f, 1.0f, 4.0f, 3.0f }, cvtheme::Theme::light().accentAlt, 80));
        EXPECT_TRUE (isBlank ({ painting.image.getClippedImage ({ 0, 0, painting.image.getWidth(), 1 }), 1.0f, {} }, 24))
            << "nothing above the tail's tip";

        // Near the parent's corner the bubble is kept inside.
        EXPECT_EQ (lookAndFeel.getTooltipBounds (tip, { 790, 590 }, parent).getBottomRight(), parent.getBottomRight());
    }
}

TEST (TooltipBubble, TextWiderThanTheBubbleWrapsByWord)
{
    const juce::String text = "De-ess takes the hiss out of S and T sounds before the dynamics lift them back up again";
    const auto layout = catspeech::layOut (text, juce::Colours::black);
    ASSERT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 230.0f);
    // Leaves out the last line, which ends with the text and has no space after it.
    for (int i = 0; i + 1 < layout.getNumLines(); ++i)
    {
        // The range's end is one past the line's last character, so the space may count to this
        // line or to the next.
        const auto end = layout.getLine (i).stringRange.getEnd();
        EXPECT_TRUE (text[end - 1] == ' ' || text[end] == ' ') << "line " << i << " ends inside a word";
    }
    EXPECT_GE ((int) std::ceil (layout.getHeight()), 2 * textSize ("short").y);
}

TEST (TooltipBubble, ABubbleIsPaintedAnewOnlyWhenItsTextSizeOrTailChange)
{
    CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
    const juce::Rectangle<int> parent (0, 0, 800, 600);
    const auto show = [&] (const juce::String& text, juce::Point<int> anchor)
    {
        lookAndFeel.tooltipAnchor = [anchor]
        { return anchor; };
        const auto bounds = lookAndFeel.getTooltipBounds (text, { 200, 200 }, parent);
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::darkgrey);
        lookAndFeel.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        return image;
    };
    const juce::Point<int> noAnchor { noAnchorX, 0 }, logo { 300, 400 };
    const auto first = show (tip, noAnchor);
    EXPECT_EQ (lookAndFeel.getTipPaints(), 1);
    EXPECT_TRUE (samePixels (show (tip, noAnchor), first)) << "the same tip again is its picture";
    EXPECT_EQ (lookAndFeel.getTipPaints(), 1);

    // The counts are running totals. With the anchor moved by (30, 40) the bubble moves as far and
    // the tail within it stays, so 3 holds. Near the top the bubble is held at y = 2, so moving
    // the anchor from 50 to 80 takes the tip from 48 to 78 and needs a new picture. The last row
    // shows that the first tip's picture was not kept beside the later ones.
    const struct
    {
        const char* what;
        juce::String text;
        juce::Point<int> anchor;
        int paints;
    } steps[] {
        { "another text", "Level meters", noAnchor, 2 },
        { "the same again", "Level meters", noAnchor, 2 },
        { "anchored: a long tail down to the anchor", "Level meters", logo, 3 },
        { "the bubble moves with its anchor, the tail as it was", "Level meters", logo + juce::Point<int> (30, 40), 3 },
        { "near the top the bubble stays and the tail reaches down", "Level meters", { 300, 50 }, 4 },
        { "further down, a longer tail", "Level meters", { 300, 80 }, 5 },
        { "the first tip back", tip, noAnchor, 6 },
    };
    for (const auto& step : steps)
    {
        show (step.text, step.anchor);
        EXPECT_EQ (lookAndFeel.getTipPaints(), step.paints) << step.what;
    }
    EXPECT_TRUE (samePixels (show (tip, noAnchor), first)) << "painted anew, the first tip looks as it did";
}
