#include <gtest/gtest.h>

#include "ui/render/ImageBlit.h"
#include "ui/render/InkedParts.h"
#include "ui/rig/ImageDifference.h"
#include "ui/rig/Painting.h"

#include <functional>

namespace
{
/** An image whose every pixel differs from its neighbours: a gradient of colour and alpha with rows of part-alpha
    lines, so a part copied one pixel off or from the wrong place shows. */
juce::Image picture (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xd0f08530), 0.0f, 0.0f, juce::Colour (0x3000a896), (float) width, (float) height, false));
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    for (int y = 0; y < height; y += 5)
        g.fillRect (0.0f, (float) y + 0.3f, (float) width, 1.4f);
    for (int x = 0; x < width; x += 9)
        g.fillRect ((float) x, 0.0f, 1.0f, (float) height);
    return image;
}

/** What a drawing puts on a 90 x 70 (logical) target filled with a colour (opaque, in part or not at all, as a window's
    cleared back buffer is), at a scale and a shift, through a clip, at an opacity. */
juce::Image drawn (float scale, juce::Point<float> shift, const juce::RectangleList<int>& clip, const std::function<void (juce::Graphics&)>& draw, float opacity = 1.0f,
                   juce::Colour background = juce::Colour (0xff203040))
{
    juce::Image target (juce::Image::ARGB, juce::roundToInt (90.0f * scale), juce::roundToInt (70.0f * scale), true);
    juce::Graphics g (target);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.addTransform (juce::AffineTransform::translation (shift));
    g.reduceClipRegion (clip);
    g.setOpacity (opacity);
    draw (g);
    return target;
}

struct Case
{
    const char* what;
    float scale;
    juce::Point<float> shift;
};

/** The image drawn whole from the nearest whole pixel where it lands on none. */
void drawWhole (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, placement);
}
} // namespace

TEST (ImageBlit, LaidWithinTheClipsBoundsTheImageShowsThePixelsOfDrawingItWholeThroughTheSameClip)
{
    // Clips of several rectangles, one that overlaps the image in part, one that the image reaches past the target's
    // edge through; images of each format made at the context's scale, placed at a whole pixel and not.
    const std::vector<juce::RectangleList<int>> clips {
        juce::RectangleList<int> ({ 0, 0, 90, 70 }),
        []
        {
            juce::RectangleList<int> list ({ 3, 5, 20, 12 });
            list.add ({ 30, 2, 9, 60 });
            list.add ({ 10, 40, 70, 3 });
            list.add ({ 60, 50, 30, 20 });
            return list;
        }(),
        juce::RectangleList<int> ({ 50, 30, 60, 60 }),
    };
    const Case cases[] {
        { "scale 1", 1.0f, {} },
        { "scale 2", 2.0f, {} },
        { "scale 1, shifted a whole pixel", 1.0f, { -3.0f, 4.0f } },
        { "scale 0.65", 0.65f, {} },
        { "scale 1, shifted a third of a pixel", 1.0f, { 0.33f, 0.0f } },
    };
    for (const auto opacity : { 1.0f, 0.7f })
        for (const auto background : { juce::Colour (0xff203040), juce::Colour (0x80a03060), juce::Colours::transparentBlack })
            for (const auto& c : cases)
                for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
                    for (const auto& clip : clips)
                        for (const auto at : { juce::Point<int> (12, 9), juce::Point<int> (-8, 30) }) // the second reaches past the target
                        {
                            SCOPED_TRACE (juce::String (c.what) + (format == juce::Image::RGB ? ", RGB" : ", ARGB") + ", clip " + clip.getBounds().toString() + " at "
                                          + at.toString() + ", opacity " + juce::String (opacity) + ", on " + background.toDisplayString (true));
                            const auto image = picture (format, juce::roundToInt (64.0f * c.scale), juce::roundToInt (48.0f * c.scale));
                            const auto placement = juce::AffineTransform::scale (1.0f / c.scale).translated (at.toFloat());
                            const auto draw = [&] (const std::function<void (juce::Graphics&)>& how)
                            { return drawn (c.scale, c.shift, clip, how, opacity, background); };
                            EXPECT_TRUE (samePixels (draw ([&] (juce::Graphics& g)
                                                           { layImage (g, image, placement); }),
                                                     draw ([&] (juce::Graphics& g)
                                                           { g.drawImageTransformed (image, placement); })));
                        }
}

TEST (ImageBlit, UnderAPathClipTheImageStillShowsOnlyWithinThePath)
{
    const auto image = picture (juce::Image::ARGB, 64, 48);
    juce::Path round;
    round.addRoundedRectangle (5.0f, 4.0f, 70.0f, 50.0f, 12.0f);
    const auto through = [&] (const std::function<void (juce::Graphics&)>& draw)
    {
        return drawn (1.0f, {}, juce::RectangleList<int> ({ 0, 0, 90, 70 }), [&] (juce::Graphics& g)
                      {
                          g.reduceClipRegion (round);
                          draw (g); });
    };
    const auto placement = juce::AffineTransform::translation (10.0f, 12.0f);
    EXPECT_TRUE (samePixels (through ([&] (juce::Graphics& g)
                                      { layImage (g, image, placement); }),
                             through ([&] (juce::Graphics& g)
                                      { drawWhole (g, image, placement); })));
}

TEST (ImageBlit, AnImageLaidOnlyWhereItIsInkedShowsThePixelsOfLayingItWhole)
{
    // A mostly clear image with a few inked spots, laid through a clip of rectangles: by its inked parts alone it shows
    // what laying all of it shows, at opacities the renderer scales a pixel by apart, at whole and fractional scales.
    juce::RectangleList<int> clip ({ 3, 5, 40, 30 });
    clip.add ({ 45, 2, 9, 60 });
    clip.add ({ 0, 40, 90, 6 });
    clip.add ({ 60, 50, 30, 20 });
    for (const auto alpha : { 77, 179, 253, 255 })
        for (const auto scale : { 1.0f, 2.0f, 0.65f })
        {
            SCOPED_TRACE ("alpha " + juce::String (alpha) + ", scale " + juce::String (scale));
            juce::Image image (juce::Image::ARGB, juce::roundToInt (64.0f * scale), juce::roundToInt (48.0f * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colour (0xd0f0f0f0));
                g.fillEllipse (20.3f, 6.0f, 13.0f, 9.5f);
                g.setColour (juce::Colour (0xffe08530));
                g.fillRect (36.0f, 30.5f, 22.0f, 2.0f);
                g.fillRect (1.0f, 40.0f, 3.0f, 7.0f);
            }
            const auto inked = inkedParts (image);
            const auto placement = juce::AffineTransform::scale (1.0f / scale).translated (12.0f, 9.0f);
            const auto lay = [&] (const std::function<void (juce::Graphics&)>& how)
            {
                return drawn (
                    scale, {}, clip, [&] (juce::Graphics& g)
                    {
                        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                        how (g); },
                    (float) alpha / 255.0f);
            };
            EXPECT_EQ (largestChannelDifference (lay ([&] (juce::Graphics& g)
                                                      { layInkedImage (g, image, placement, inked); }),
                                                 lay ([&] (juce::Graphics& g)
                                                      { drawWhole (g, image, placement); })),
                       alpha < 255 ? 1 : 0)
                << "a part-opaque row's first pixel is scaled apart by the renderer, a level at most";
        }
}

TEST (ImageBlit, AnImagesInkedPartsHoldAllItsInkAndLeaveOutItsClearStretches)
{
    // Strips of 8 rows, runs found in blocks of 16 columns, in an image 200 x 60: a dot, a pixel of colour with no
    // alpha (not clear), dots far apart in one strip (two parts) and two blocks apart in another (one), the last pixel.
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    for (const auto at : { juce::Point<int> (3, 2), { 150, 2 }, { 35, 10 }, { 90, 10 }, { 33, 50 }, { 199, 59 } })
        image.setPixelAt (at.x, at.y, juce::Colour (0x40402010));
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        *reinterpret_cast<juce::uint32*> (pixels.getPixelPointer (20, 30)) = 0x00000001;
    }
    const juce::Rectangle<int> expected[] { { 3, 0, 1, 8 }, { 150, 0, 1, 8 }, { 35, 8, 56, 8 }, { 20, 24, 1, 8 }, { 33, 48, 1, 8 }, { 199, 56, 1, 4 } };
    juce::int64 told = -1;
    const auto parts = inkedParts (image, &told);
    int area = 0;
    for (const auto& part : parts)
        area += part.getWidth() * part.getHeight();
    EXPECT_EQ (area, 8 + 8 + 56 * 8 + 8 + 8 + 4) << "the parts hold nothing more than these";
    EXPECT_EQ (told, area) << "the area told with the parts is theirs";
    for (const auto& part : expected)
        EXPECT_TRUE (parts.containsRectangle (part)) << part.toString();
}
