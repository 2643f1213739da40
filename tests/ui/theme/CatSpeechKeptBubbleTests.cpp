/*
 * Checks a speech bubble that keeps its picture between draws against the same bubble painted
 * straight onto the target. One test compares pixels over a gradient at two scales and two
 * opacities; the other counts repaints while the inputs change step by step. The paint count
 * belongs to the bubble and adds up over its life, so one object has to live through the draws
 * being compared.
 */
#include <gtest/gtest.h>

#include "ui/rig/ImageDifference.h"
#include "ui/rig/Painting.h"
#include "ui/theme/CatSpeech.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr int width = 220, height = 150;

// Keeps the tail's base under its tip as far as the shape's own limits allow, so a tip far to one
// side gives a slanting tail.
catspeech::BubbleShape shapeWithTailAt (float tipX)
{
    catspeech::BubbleShape shape { { 7.6f, 2.0f, 206.0f, 64.0f }, { tipX, 146.0f } };
    shape.tailBaseX = juce::jlimit (shape.lowestTailBase(), shape.highestTailBase(), tipX);
    return shape;
}

const juce::String words = "Tape SAT is independent from PUSH.";

/** A background that is not one colour, so that a picture blended in the wrong place or way would show. */
juce::Image background (float scale)
{
    // The image is sized in device pixels, 440 x 300 at scale 2, while the transform lets the
    // gradient be laid out in the same 220 x 150 units at both scales.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a5d6b), 0.0f, 0.0f, juce::Colour (0xffd9c49a), (float) width, (float) height, false));
    g.fillAll();
    return image;
}

} // namespace

TEST (KeptBubble, OverABackgroundItLooksAsTheBubblePaintedDirectly)
{
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto opacity : { 1.0f, 0.49f })
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", opacity " << opacity);
            const auto shape = shapeWithTailAt (60.0f);
            auto direct = background (scale);
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                catspeech::paint (g, words, shape, HeaderLook::accentOrange, HeaderLook::inkDark, opacity);
            }
            auto kept = background (scale);
            catspeech::KeptBubble bubble;
            for (int drawn = 0; drawn < 2; ++drawn) // the second draw is a copy of the picture
            {
                // Starts from a fresh background in each pass: drawn twice on one image, a bubble
                // at 0.49 would add up to 1 - 0.51 x 0.51, about 0.74, and no longer match the
                // single direct paint.
                kept = background (scale);
                juce::Graphics g (kept);
                g.addTransform (juce::AffineTransform::scale (scale));
                bubble.draw (g, width, height, words, shape, HeaderLook::accentOrange, HeaderLook::inkDark, opacity);
            }
            // Two draws and one paint prove that the image compared below came from the kept
            // picture.
            EXPECT_EQ (bubble.getPaints(), 1);
            EXPECT_LE (largestChannelDifference (kept, direct), 2);
        }
}

TEST (KeptBubble, IsPaintedAnewExactlyWhenWhatItShowsChanges)
{
    catspeech::KeptBubble bubble;
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    juce::Graphics g (image);
    const auto draw = [&] (const juce::String& text, int w, const catspeech::BubbleShape& shape, juce::Colour outline, float opacity)
    { bubble.draw (g, w, height, text, shape, outline, HeaderLook::inkDark, opacity); };

    const auto shape = shapeWithTailAt (60.0f);
    auto lowerTail = shape;
    // y grows downwards, so taking 10 off moves the tip up, from 146 to 136, with the base left
    // where it was.
    lowerTail.tailTip.y -= 10.0f;
    const struct
    {
        const char* what;
        juce::String text;
        int width;
        catspeech::BubbleShape shape;
        juce::Colour outline;
        float opacity;
        // Running total after the draw, so the rows depend on their order; a row that repeats the
        // last total expects the kept picture.
        int paints;
    } steps[] {
        { "the first draw", words, width, shape, HeaderLook::accentOrange, 1.0f, 1 },
        { "the same again", words, width, shape, HeaderLook::accentOrange, 1.0f, 1 },
        { "another text", "Hi", width, shape, HeaderLook::accentOrange, 1.0f, 2 },
        { "another size", "Hi", width + 10, shape, HeaderLook::accentOrange, 1.0f, 3 },
        { "the tail's tip moved along", "Hi", width + 10, shapeWithTailAt (90.0f), HeaderLook::accentOrange, 1.0f, 4 },
        { "the tail's tip higher", "Hi", width + 10, lowerTail, HeaderLook::accentOrange, 1.0f, 5 },
        { "another outline colour", "Hi", width + 10, lowerTail, HeaderLook::accentTeal, 1.0f, 6 },
        { "fading", "Hi", width + 10, lowerTail, HeaderLook::accentTeal, 0.7f, 7 },
        { "still at that opacity", "Hi", width + 10, lowerTail, HeaderLook::accentTeal, 0.7f, 7 },
    };
    for (const auto& step : steps)
    {
        draw (step.text, step.width, step.shape, step.outline, step.opacity);
        EXPECT_EQ (bubble.getPaints(), step.paints) << step.what;
    }

    // A change of the context's pixel scale paints it anew at that scale.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // Same arguments as the last step, so the scale alone accounts for the eighth paint.
    draw ("Hi", width + 10, lowerTail, HeaderLook::accentTeal, 0.7f);
    EXPECT_EQ (bubble.getPaints(), 8);
}
