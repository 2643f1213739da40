/*
 * Checks how StampedInk varies the opacity and colour of ink, and what its stamps leave on a
 * canvas. The texture tests send synthetic ink through textured, which runs the alpha pass and
 * then the colour pass on the same pixels, and compare the result with a reference image.
 * Position, strength and pixel format are varied in turn. The drawing test renders into small
 * images and looks for ink inside and outside an expected rectangle.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/widgets/StampedInk.h"

namespace
{
/** Ink of many tones and opacities, with a clear corner. */
juce::Image inkSample (juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, 48, 24, true);
    // Pixel (10, 2), for example, gets red 50, green 194 and alpha 20 + (70 + 22) % 236 = 112.
    // Alpha stays within 20 to 255, so no pixel outside the 4 x 4 corner is clear.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (x >= 4 || y >= 4)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (200 - y * 3), (juce::uint8) 90, (juce::uint8) (20 + (x * 7 + y * 11) % 236)));
    return image;
}

// A juce::Image is a handle to shared pixels, so an image passed by value is still textured in the
// caller's hands; pass createCopy() to keep the original. The default image is made anew at each
// call.
juce::Image textured (float strength, juce::Point<int> origin = { 30, 11 }, juce::Image image = inkSample())
{
    StampedInk::textureInkAlpha (image, 17441, strength, origin);
    StampedInk::textureInkColour (image, 17441, strength, origin);
    return image;
}

// Stops at the first difference, so a wrong texture reports one pixel instead of hundreds. The
// right and bottom edges of the area are exclusive.
bool sameWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                ADD_FAILURE() << x << "," << y << ": " << a.getPixelAt (x, y).toDisplayString (true) << " vs " << b.getPixelAt (x, y).toDisplayString (true);
                return false;
            }
    return true;
}

template <typename Check>
void forEachPixel (const juce::Image& before, const juce::Image& after, Check&& check)
{
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            check (before.getPixelAt (x, y), after.getPixelAt (x, y));
}
} // namespace

TEST (StampedInk, TheTextureIsKeyedToHeaderCoordinates)
{
    EXPECT_TRUE (samePixels (textured (0.38f), textured (0.38f))) << "the same stamp gives the same pixels";

    // One pixel to the right: the grain differs, and it is the same grain one column over.
    const auto here = textured (0.38f, { 30, 11 });
    const auto moved = textured (0.38f, { 31, 11 });
    EXPECT_FALSE (samePixels (here, moved));
    auto shiftedInk = inkSample();
    // Moves columns 1 to 47 to columns 0 to 46. Column 4 then holds the ink of column 5 and, with
    // origin x = 31, lies at header x = 35, just as column 5 does with origin x = 30.
    shiftedInk.moveImageSection (0, 0, 1, 0, 47, 24);
    const auto shifted = textured (0.38f, { 31, 11 }, shiftedInk);
    auto hereFromColumnOne = here.createCopy();
    hereFromColumnOne.moveImageSection (0, 0, 1, 0, 47, 24);
    // Column 47 is left out because the move leaves old pixels there; starting at 4, 4 leaves out
    // the clear corner.
    EXPECT_TRUE (sameWithin (shifted, hereFromColumnOne, { 4, 4, 43, 20 }));
}

TEST (StampedInk, StrengthIsLimitedToZeroToOne)
{
    // At strength 0 only the premultiplied bytes' last bits change, as each texture premultiplies again.
    const auto original = inkSample();
    const auto unchanged = textured (0.0f);
    // The stored premultiplied bytes are compared directly, since getPixelAt divides by alpha and
    // would magnify rounding at low opacity. The casts below need both images to be ARGB.
    const juce::Image::BitmapData before (original, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData after (unchanged, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < original.getHeight(); ++y)
        for (int x = 0; x < original.getWidth(); ++x)
        {
            const auto* b = reinterpret_cast<const juce::PixelARGB*> (before.getPixelPointer (x, y));
            const auto* a = reinterpret_cast<const juce::PixelARGB*> (after.getPixelPointer (x, y));
            ASSERT_EQ (a->getAlpha(), b->getAlpha());
            largest = juce::jmax (largest, std::abs (a->getRed() - b->getRed()), std::abs (a->getGreen() - b->getGreen()), std::abs (a->getBlue() - b->getBlue()));
        }
    EXPECT_LE (largest, 4);
    EXPECT_TRUE (samePixels (textured (-1.0f), textured (0.0f)));
    EXPECT_TRUE (samePixels (textured (1.5f), textured (1.0f)));
    // Without this, the two comparisons above would also pass for a texture that ignores its
    // strength.
    EXPECT_FALSE (samePixels (textured (1.0f), textured (0.0f)));
}

TEST (StampedInk, TheAlphaTextureKeepsAtLeastHalfTheInkAndLeavesClearPixels)
{
    auto image = inkSample();
    StampedInk::textureInkAlpha (image, 99, 1.0f, { -17, -5 });
    int thinned = 0;
    forEachPixel (inkSample(), image, [&thinned] (juce::Colour before, juce::Colour after)
                  {
                      // The division rounds down: alpha 255 may fall to 127 and alpha 21 to 10.
                      EXPECT_GE (after.getAlpha(), before.getAlpha() / 2);
                      EXPECT_LE (after.getAlpha(), before.getAlpha());
                      thinned += after.getAlpha() < before.getAlpha() ? 1 : 0; });
    // 1136 of the 1152 pixels hold ink, so thinning a few stray pixels is not enough.
    EXPECT_GT (thinned, 500);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0u) << "clear pixels stay clear";

    juce::Image rgb (juce::Image::RGB, 8, 8, true);
    rgb.clear (rgb.getBounds(), juce::Colours::orange);
    // The copy matters: with shared pixels, rgb would be compared with itself.
    const auto untouched = textured (1.0f, { 3, 3 }, rgb.createCopy());
    EXPECT_TRUE (samePixels (untouched, rgb)) << "an image without alpha is left alone";

    juce::Image mask (juce::Image::SingleChannel, 16, 4, true);
    mask.clear (mask.getBounds(), juce::Colours::white);
    StampedInk::textureInkAlpha (mask, 5, 1.0f, {});
    EXPECT_LT (mask.getPixelAt (0, 0).getAlpha(), 255) << "a single-channel image is thinned";
    EXPECT_GE (mask.getPixelAt (0, 0).getAlpha(), 127);
}

TEST (StampedInk, StampsDrawNothingWithoutTextImageOrArea)
{
    const auto font = juce::Font (20.0f);
    const auto blank = [] (std::function<void (juce::Graphics&)> draw)
    { return isBlank (drawing (80, 40, draw), 0); };
    EXPECT_TRUE (blank ([&] (juce::Graphics& g)
                        { StampedInk::drawStampedText (g, {}, font, { 0, 0, 80, 40 }, juce::Colours::black, 0.3f, 1); }));
    EXPECT_TRUE (blank ([&] (juce::Graphics& g)
                        { StampedInk::drawStampedText (g, "by", font, { 10, 10, 0, 20 }, juce::Colours::black, 0.3f, 1); }));
    EXPECT_TRUE (blank ([] (juce::Graphics& g)
                        { StampedInk::drawStampedImageWithin (g, {}, { 0, 0, 80, 40 }, 1.0f, 1, 0.3f); }));
    EXPECT_TRUE (blank ([] (juce::Graphics& g)
                        { StampedInk::drawStampedImageWithin (g, inkSample(), {}, 1.0f, 1, 0.3f); }));

    // The counterpart to the blank cases: the same call with text and an area does leave ink.
    const auto text = drawing (80, 40, [&] (juce::Graphics& g)
                               { StampedInk::drawStampedText (g, "by", font, { 10, 10, 60, 20 }, juce::Colours::black, 0.3f, 1); });
    EXPECT_FALSE (isBlank (text));
    // The allowed rectangle is the area widened by 5 px at each side and by 4 px above and below.
    EXPECT_TRUE (nothingOutside (text, { 5.0f, 6.0f, 70.0f, 28.0f })) << "inside its buffer around the area";

    // The image is fitted and centred: a 48 x 24 image in a 40 x 40 area fills a 40 x 20 band.
    const auto image = drawing (60, 60, [] (juce::Graphics& g)
                                { StampedInk::drawStampedImageWithin (g, inkSample(), { 10, 10, 40, 40 }, 1.0f, 1, 0.0f); });
    EXPECT_TRUE (nothingOutside (image, { 10.0f, 20.0f, 40.0f, 20.0f }));
    EXPECT_FALSE (isBlank (image));
}
