/*
 * Paints lines of text twice, once straight through CvCrt and once through a CrtTextPicture that
 * keeps them, and compares the images. Against direct drawing a small difference is allowed,
 * because the glow is rounded differently; between two paints of kept pictures the pixels must be
 * identical. One picture is deliberately reused across changes of text, colour, place, width and
 * scale, so that anything stale it shows comes to light. A clipped paint is checked as well, and
 * that the line appears in the next one.
 */
#include <gtest/gtest.h>

#include "ui/displays/CrtTextPicture.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"
#include "ui/theme/CvCrt.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::Colour screen { 0xff0a1012 };
const juce::Colour teal { 0xff46d6ca };

/** Whether two images of one size differ by at most a few levels in any channel and by a fraction of one level over
    the whole. */
::testing::AssertionResult nearlyAlike (const juce::Image& a, const juce::Image& b)
{
    // Walks the size of the first image, so both must have the same size for the result to mean
    // anything.
    int largest = 0;
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto d = colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));
            largest = std::max (largest, d);
            sum += d;
        }
    const auto mean = sum / (a.getWidth() * a.getHeight());
    // Both limits are needed: the largest difference catches a few wrong pixels, the mean a slight
    // shift over the whole image. At 140 x 100 pixels the distances may add up to 3500. An image
    // without pixels gives 0 / 0, which fails the comparison.
    if (largest <= 12 && mean <= 0.25)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest difference " << largest << ", mean " << mean;
}

struct TextLine
{
    juce::Rectangle<float> bounds;
    juce::String text;
    float size;
    bool value, glow;
};

// Has to stay in step with drawKept, branch for branch and argument for argument, or the two
// images differ for reasons that have nothing to do with keeping.
void drawDirectly (juce::Graphics& g, const TextLine& line, juce::Colour colour)
{
    if (line.value)
        CvCrt::drawValueText (g, line.bounds, line.text, line.size, colour, line.glow);
    else
        CvCrt::drawTextLine (g, line.bounds, line.text, line.size, juce::Justification::centredLeft, colour, line.glow);
}

void drawKept (juce::Graphics& g, CrtTextPicture& picture, const TextLine& line, juce::Colour colour)
{
    if (line.value)
        picture.drawValue (g, line.bounds, line.text, line.size, colour, line.glow);
    else
        picture.drawLine (g, line.bounds, line.text, line.size, juce::Justification::centredLeft, colour, line.glow);
}
} // namespace

TEST (CrtTextPicture, ShowsWhatTheKitDrawsAndFollowsEveryChange)
{
    const TextLine lines[] = {
        { { 20.4f, 10.6f, 90.0f, 18.0f }, "-12.3 dB", 14.5f, true, true },
        { { 8.0f, 40.0f, 40.0f, 14.0f }, "PEAK", 11.0f, false, false },
        { { 30.0f, 60.0f, 100.0f, 30.0f }, "+6.0 dB", 27.0f, true, true },
    };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& line : lines)
        {
            SCOPED_TRACE (line.text + " at " + juce::String (scale) + " x");
            // One picture serves all the paints of a case, so each change below meets what the
            // earlier ones left in it.
            CrtTextPicture picture;
            const auto kept = [&] (const TextLine& shown, juce::Colour colour)
            {
                return drawing (
                           140, 100, [&] (juce::Graphics& g)
                           { drawKept (g, picture, shown, colour); },
                           screen, scale)
                    .image;
            };
            const auto direct = [&] (const TextLine& shown, juce::Colour colour)
            {
                return drawing (
                           140, 100, [&] (juce::Graphics& g)
                           { drawDirectly (g, shown, colour); },
                           screen, scale)
                    .image;
            };
            // The glow's 24 faint layers are rounded one by one over the screen, once together in the picture: its
            // faintest pixels come out a few levels apart.
            EXPECT_TRUE (nearlyAlike (kept (line, teal), direct (line, teal)));
            // The line has been painted once already, so both calls repeat it and no tolerance is
            // given.
            EXPECT_TRUE (samePixels (kept (line, teal), kept (line, teal))) << "a paint of the kept picture";

            // The variants differ from the line in one respect each, so a change the picture
            // overlooks shows up under its own message.
            auto other = line;
            other.text = "-7.1 dB";
            EXPECT_TRUE (nearlyAlike (kept (other, teal), direct (other, teal))) << "another text";
            EXPECT_TRUE (nearlyAlike (kept (line, juce::Colours::orange), direct (line, juce::Colours::orange))) << "another colour";
            auto moved = line;
            // A move by whole pixels: 20.4 becomes 23.4, and the position within the pixel stays
            // the same.
            moved.bounds = line.bounds.translated (3.0f, 5.0f);
            EXPECT_TRUE (nearlyAlike (kept (moved, teal), direct (moved, teal))) << "another place";
        }
}

TEST (CrtTextPicture, DrawsNothingWhereTheClipLeavesItOut)
{
    CrtTextPicture picture;
    const TextLine line { { 10.0f, 10.0f, 90.0f, 18.0f }, "-12.3 dB", 14.5f, true, true };
    const auto clippedAway = drawing (140, 60, [&] (juce::Graphics& g)
                                      {
                                          // Leaves only y 40 to 60 open, while the line ends at
                                          // 28, so its glow has 12 px to fade before the clip
                                          // begins.
                                          g.reduceClipRegion (0, 40, 140, 20);
                                          drawKept (g, picture, line, teal); });
    EXPECT_TRUE (isBlank (clippedAway, 0));
    // The next paint that reaches the line shows it.
    const auto shown = drawing (140, 60, [&] (juce::Graphics& g)
                                { drawKept (g, picture, line, teal); });
    EXPECT_FALSE (isBlank (shown, 0));
}

TEST (CrtTextPicture, ALineShownAgainAfterOthersShowsAsIfDrawnAfresh)
{
    // More texts than are kept, there and back, then at another pixel scale and in another place: each paint shows
    // what a picture that never showed anything else shows, whether its line was kept, pushed out or kept at
    // another scale or size.
    std::vector<TextLine> shown;
    // Four texts more than are kept, so some must have been pushed out by the time the list turns
    // back.
    for (int i = 0; i < (int) CrtTextPicture::keptLines + 4; ++i)
        shown.push_back ({ { 20.4f, 10.6f, 90.0f, 18.0f }, "-" + juce::String (i) + ".5 dB", 14.5f, true, true });
    // The count is taken before anything is appended, so this adds the same texts in reverse. The
    // last one comes twice in a row, and the list ends with the first text.
    for (int i = (int) shown.size(); --i >= 0;)
        shown.push_back (shown[(size_t) i]);
    // Follows directly on the same text at full width, so only the width, 70 instead of 90, tells
    // the two apart.
    auto moved = shown.front();
    moved.bounds = moved.bounds.withWidth (70.0f);
    shown.push_back (moved);

    CrtTextPicture picture;
    // The picture lives through both scales, so the second round begins with lines kept at the
    // first.
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& line : shown)
        {
            SCOPED_TRACE (line.text + " in " + line.bounds.toString() + " at " + juce::String (scale) + " x");
            // Made anew for each line, so it has nothing kept that could be wrong.
            CrtTextPicture fresh;
            const auto kept = [&] (CrtTextPicture& with)
            {
                return drawing (
                           140, 40, [&] (juce::Graphics& g)
                           { drawKept (g, with, line, teal); },
                           screen, scale)
                    .image;
            };
            EXPECT_TRUE (samePixels (kept (picture), kept (fresh)));
        }
}
