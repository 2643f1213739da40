#include <gtest/gtest.h>

#include "ui/common/DrawWithinEach.h"
#include "ui/common/ImageBlit.h"
#include "ui/common/InkedParts.h"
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
    bool wholePixels; ///< whether the image is laid by parts
};
} // namespace

TEST (ImageBlit, LaidByPartsTheImageShowsThePixelsOfDrawingItWholeThroughTheSameClip)
{
    // Clips of several rectangles, one that overlaps the image in part, one that the image reaches past the target's
    // edge through; images of each format, placed at a whole pixel (with the image's pixels one to one on the
    // target's, the image made at the context's scale) and not.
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
        { "scale 1", 1.0f, {}, true },
        { "scale 2", 2.0f, {}, true },
        { "scale 1, shifted a whole pixel", 1.0f, { -3.0f, 4.0f }, true },
        { "scale 0.65", 0.65f, {}, false },
        { "scale 1, shifted a third of a pixel", 1.0f, { 0.33f, 0.0f }, false },
    };
    // At full opacity the pixels are the same; in part, the renderer itself rounds a pixel's blend a level apart
    // depending on where the clip splits its row, whether the image is copied whole or by parts.
    for (const auto opacity : { 1.0f, 0.7f })
        for (const auto background : { juce::Colour (0xff203040), juce::Colour (0x80a03060), juce::Colours::transparentBlack })
            for (const auto& c : cases)
                for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
                    for (const auto& clip : clips)
                        for (const auto at : { juce::Point<int> (12, 9), juce::Point<int> (-8, 30) }) // the second reaches past the target
                        {
                            if (opacity < 1.0f && ! background.isOpaque())
                                continue; // in part, the renderer's own rounding over a clear target differs by more
                            SCOPED_TRACE (juce::String (c.what) + (format == juce::Image::RGB ? ", RGB" : ", ARGB") + ", clip " + clip.getBounds().toString() + " at "
                                          + at.toString() + ", opacity " + juce::String (opacity) + ", on " + background.toDisplayString (true));
                            const auto levels = opacity < 1.0f ? 1 : 0;
                            const auto pixelScale = std::round (c.scale) == c.scale ? c.scale : 1.0f;
                            const auto image = picture (format, juce::roundToInt (64.0f * pixelScale), juce::roundToInt (48.0f * pixelScale));
                            const auto placement = juce::AffineTransform::scale (1.0f / pixelScale).translated (at.toFloat());
                            const auto draw = [&] (const std::function<void (juce::Graphics&)>& how)
                            { return drawn (c.scale, c.shift, clip, how, opacity, background); };

                            bool byParts = false;
                            EXPECT_LE (largestChannelDifference (draw ([&] (juce::Graphics& g)
                                                                       { byParts = blitImageWithinClip (g, image, placement);
                                                                     if (! byParts)
                                                                         layImage (g, image, placement); }),
                                                                 draw ([&] (juce::Graphics& g)
                                                                       { g.drawImageTransformed (image, placement); })),
                                       levels);
                            EXPECT_EQ (byParts, c.wholePixels);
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
                                      { g.drawImageTransformed (image, placement); })));
}

TEST (ImageBlit, AtAnOpacityEachPartShowsWhatTheRendererLaysThroughItsRectangleOfTheClip)
{
    // Every opacity the renderer treats apart: scaled pixels, the two just below whole (a row's first pixel scaled,
    // the rest whole), whole; ARGB images (laid by rows at most of them) and RGB ones (by the renderer).
    juce::RectangleList<int> clip ({ 3, 5, 20, 12 });
    clip.add ({ 30, 2, 9, 60 });
    clip.add ({ 10, 40, 70, 3 });
    clip.add ({ 60, 50, 30, 20 });
    for (const auto alpha : { 0, 1, 77, 179, 252, 253, 254, 255 })
        for (const auto scale : { 1.0f, 2.0f })
            for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
            {
                SCOPED_TRACE ("alpha " + juce::String (alpha) + ", scale " + juce::String (scale) + (format == juce::Image::RGB ? ", RGB" : ", ARGB"));
                const auto image = picture (format, juce::roundToInt (64.0f * scale), juce::roundToInt (48.0f * scale));
                const auto placement = juce::AffineTransform::scale (1.0f / scale).translated (12.0f, 9.0f);
                const auto opacity = (float) alpha / 255.0f;
                const auto byParts = drawn (
                    scale, {}, clip, [&] (juce::Graphics& g)
                    { EXPECT_TRUE (blitImageWithinClip (g, image, placement)); },
                    opacity);
                const auto byRenderer = drawn (
                    scale, {}, clip, [&] (juce::Graphics& g)
                    { drawWithinEach (g, clip, [&] (juce::Graphics& area)
                                      { area.drawImageTransformed (image, placement); }); },
                    opacity);
                EXPECT_EQ (largestChannelDifference (byParts, byRenderer), 0);
            }
}

TEST (ImageBlit, AnOpaqueImageIsLaidAsTheRendererLaysItWhetherItsRowsFollowOnOrNot)
{
    // An image known to be opaque has its rows copied at full opacity: in one piece where it and the target are as
    // wide as the part laid (their rows follow on in memory), row by row elsewhere; at an opacity it is blended as any
    // ARGB image is.
    juce::RectangleList<int> rectangles ({ 3, 5, 20, 12 });
    rectangles.add ({ 30, 2, 9, 60 });
    rectangles.add ({ 0, 40, 90, 3 });
    for (const auto& clip : { juce::RectangleList<int> ({ 0, 0, 90, 70 }), rectangles })
        for (const auto width : { 90, 64 }) // as wide as the target, and narrower
            for (const auto scale : { 1.0f, 2.0f })
                for (const auto opacity : { 1.0f, 0.7f })
                {
                    SCOPED_TRACE ("clip " + clip.getBounds().toString() + ", " + juce::String (width) + " wide, scale " + juce::String (scale) + ", opacity " + juce::String (opacity));
                    const auto partAlpha = picture (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt (48.0f * scale));
                    juce::Image opaque (juce::Image::ARGB, partAlpha.getWidth(), partAlpha.getHeight(), true);
                    {
                        juce::Graphics g (opaque);
                        g.fillAll (juce::Colours::black);
                        g.drawImageAt (partAlpha, 0, 0);
                    }
                    const auto placement = juce::AffineTransform::scale (1.0f / scale).translated (0.0f, 9.0f);
                    const auto byRows = drawn (
                        scale, {}, clip, [&] (juce::Graphics& g)
                        { EXPECT_TRUE (blitImageWithinClip (g, opaque, placement, ImageAlpha::opaque)); },
                        opacity);
                    const auto byRenderer = drawn (
                        scale, {}, clip, [&] (juce::Graphics& g)
                        { drawWithinEach (g, clip, [&] (juce::Graphics& area)
                                          { area.drawImageTransformed (opaque, placement); }); },
                        opacity);
                    EXPECT_EQ (largestChannelDifference (byRows, byRenderer), 0);
                }
}

TEST (ImageBlit, OnlyThePartsAskedForAreLaidWhetherItsRowsAreCopiedOrDrawnThroughAPathClip)
{
    // Parts of an image inked all over: what lies outside them stays out, under a clip of rectangles (rows copied)
    // and under a path's (drawn through the clip) alike.
    const auto image = picture (juce::Image::ARGB, 64, 48);
    juce::RectangleList<int> parts ({ 2, 3, 20, 30 });
    parts.add ({ 40, 10, 16, 25 });
    juce::Image partsOnly (juce::Image::ARGB, 64, 48, true);
    {
        juce::Graphics g (partsOnly);
        for (const auto& part : parts)
            g.drawImageAt (image.getClippedImage (part), part.getX(), part.getY());
    }
    juce::Path round;
    round.addRoundedRectangle (5.0f, 4.0f, 70.0f, 50.0f, 12.0f);
    const auto placement = juce::AffineTransform::translation (10.0f, 12.0f);
    for (const auto throughPath : { false, true })
    {
        const auto lay = [&] (const juce::Image& laid, const juce::RectangleList<int>* within)
        {
            return drawn (1.0f, {}, juce::RectangleList<int> ({ 0, 0, 90, 70 }), [&] (juce::Graphics& g)
                          {
                              if (throughPath)
                                  g.reduceClipRegion (round);
                              EXPECT_TRUE (blitImageWithinClip (g, laid, placement, ImageAlpha::any, within)); });
        };
        EXPECT_EQ (largestChannelDifference (lay (image, &parts), lay (partsOnly, nullptr)), 0) << (throughPath ? "under a path" : "under rectangles");
    }
}

TEST (ImageBlit, AnImageLaidOnlyWhereItIsInkedShowsThePixelsOfLayingItWhole)
{
    // A mostly clear image with a few inked spots, laid through a clip whose rectangles start left of the spots (where
    // the renderer scales a row's first pixel apart at an opacity): by its inked parts alone it shows what laying all
    // of it shows, at every opacity the renderer treats apart.
    juce::RectangleList<int> clip ({ 3, 5, 40, 30 });
    clip.add ({ 45, 2, 9, 60 });
    clip.add ({ 0, 40, 90, 6 });
    clip.add ({ 60, 50, 30, 20 });
    for (const auto alpha : { 77, 179, 253, 255 })
        for (const auto scale : { 1.0f, 2.0f })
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
            const auto lay = [&] (const juce::RectangleList<int>* parts)
            {
                return drawn (
                    scale, {}, clip, [&] (juce::Graphics& g)
                    { EXPECT_TRUE (blitImageWithinClip (g, image, placement, ImageAlpha::any, parts)); },
                    (float) alpha / 255.0f);
            };
            EXPECT_EQ (largestChannelDifference (lay (&inked), lay (nullptr)), 0);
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
