#include <gtest/gtest.h>

#include "editor/EditorBackdrop.h"
#include "ui/render/PictureCache.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"

#include <cmath>
#include <functional>

namespace
{
/** A component that shows the editor's backdrop through the cache and counts how often it was painted. */
struct CachedBackdrop final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        cache.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                    {
                        ++pictures;
                        EditorBackdrop::paint (picture, getWidth(), getHeight()); });
    }

    PictureCache cache { PictureCache::Coverage::opaque };
    int pictures = 0;
};

/** Where a picture's kept image belongs on a target drawn at a scale and shifted right by `shift` (logical units): one
    to one on its pixels, from the whole pixel nearest to where the picture's origin lands. */
juce::AffineTransform atNearestWholePixel (float scale, float shift)
{
    return juce::AffineTransform::translation (std::round (shift * scale), 0.0f).scaled (1.0f / scale).translated (-shift, 0.0f);
}
} // namespace

TEST (PictureCache, ShowsWhatADirectPaintShowsAndPaintsOnlyWhenSizeOrScaleChange)
{
    CachedBackdrop cached;
    cached.setSize (840, 1140);
    for (const auto scale : { 1.0f, 0.65f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto direct = drawing (
            840, 1140, [] (juce::Graphics& g)
            { EditorBackdrop::paint (g, 840, 1140); },
            {}, scale);
        const auto before = cached.pictures;
        EXPECT_TRUE (samePixels (Painting::of (cached, scale).image, direct.image));
        EXPECT_TRUE (samePixels (Painting::of (cached, scale).image, direct.image));
        EXPECT_EQ (cached.pictures, before + 1);
    }

    cached.setSize (400, 300);
    const auto direct = drawing (400, 300, [] (juce::Graphics& g)
                                 { EditorBackdrop::paint (g, 400, 300); });
    EXPECT_TRUE (samePixels (Painting::of (cached).image, direct.image));

    cached.cache.invalidate();
    Painting::of (cached);
    EXPECT_EQ (cached.pictures, 5);
}

TEST (PictureCache, AtAFractionalPositionTheImageIsCopiedToAWholePixelNotBlurred)
{
    // A picture of one-pixel black and white columns, drawn a third of a pixel to the right (as a child at a scale
    // like 0.65 is): every pixel stays black or white.
    PictureCache cache;
    juce::Image target (juce::Image::ARGB, 40, 10, true);
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::translation (0.33f, 0.0f));
        cache.draw (g, 20, 10, [] (juce::Graphics& picture)
                    {
                        for (int x = 0; x < 20; ++x)
                        {
                            picture.setColour (x % 2 == 0 ? juce::Colours::black : juce::Colours::white);
                            picture.fillRect (x, 0, 1, 10);
                        } });
    }
    for (int x = 0; x < 20; ++x)
    {
        const auto pixel = target.getPixelAt (x, 5);
        EXPECT_TRUE (pixel == juce::Colours::black || pixel == juce::Colours::white) << x << ": " << pixel.toDisplayString (true);
    }
}

TEST (PictureCache, WithinAClipItShowsThePixelsOfTheWholeImage)
{
    // A picture of many rows drawn through a clip of far-apart areas, at whole and fractional positions and scales:
    // it shows, within the clip and nowhere else, what its whole image drawn at that place shows. The same for a
    // picture clear over most of its area, which is laid only where it holds something.
    const std::function<void (juce::Graphics&)> pictures[] {
        [] (juce::Graphics& picture)
        {
            picture.setGradientFill (juce::ColourGradient (juce::Colour (0xc0f08530), 0.0f, 0.0f, juce::Colour (0x4000a896), 37.0f, 300.0f, false));
            picture.fillRect (0, 0, 37, 300);
            picture.setColour (juce::Colours::white.withAlpha (0.3f));
            for (int y = 0; y < 300; y += 7)
                picture.fillRect (0.0f, (float) y + 0.3f, 37.0f, 1.4f);
        },
        [] (juce::Graphics& picture)
        {
            picture.setColour (juce::Colour (0xc0f08530));
            picture.fillEllipse (4.3f, 20.0f, 11.0f, 40.5f);
            picture.drawRect (0.5f, 150.0f, 36.0f, 40.0f, 0.7f);
            picture.fillRect (30.0f, 260.2f, 6.0f, 39.8f);
        },
    };
    juce::RectangleList<int> clip ({ 3, 5, 20, 40 });
    clip.add ({ 10, 180, 30, 90 });
    clip.add ({ 0, 299, 50, 1 });
    for (const auto& paintPicture : pictures)
        for (const auto scale : { 1.0f, 2.0f, 0.65f })
            for (const auto shift : { 0.0f, 0.33f })
            {
                SCOPED_TRACE (juce::String (scale) + " x, shifted by " + juce::String (shift));
                PictureCache cache;
                const auto paintWith = [&] (const std::function<void (juce::Graphics&)>& draw)
                {
                    juce::Image target (juce::Image::ARGB, juce::roundToInt (60.0f * scale), juce::roundToInt (320.0f * scale), true);
                    juce::Graphics g (target);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.addTransform (juce::AffineTransform::translation (shift, 0.0f));
                    g.reduceClipRegion (clip);
                    draw (g);
                    return target;
                };
                const auto banded = paintWith ([&] (juce::Graphics& g)
                                               { cache.draw (g, 37, 300, paintPicture); });
                const auto whole = paintWith ([&] (juce::Graphics& g)
                                              { g.drawImageTransformed (cache.getImage(), atNearestWholePixel (scale, shift)); });
                EXPECT_TRUE (samePixels (banded, whole));
            }
}

TEST (PictureCache, APicturePaintedAgainShowsNothingOfTheOneBefore)
{
    // A picture painted again at the same size is painted into the same image, cleared; one that somebody still
    // holds is left as it was.
    const auto square = [] (juce::Colour colour, juce::Rectangle<float> area)
    {
        return [colour, area] (juce::Graphics& g)
        {
            g.setColour (colour);
            g.fillRect (area);
        };
    };
    for (const auto coverage : { PictureCache::Coverage::partial, PictureCache::Coverage::opaque })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (scale);
            PictureCache cache (coverage);
            const auto show = [&] (const std::function<void (juce::Graphics&)>& paint)
            {
                return drawing (
                    30, 20, [&] (juce::Graphics& g)
                    { cache.draw (g, 30, 20, paint); },
                    {}, scale);
            };
            const auto direct = [&] (const std::function<void (juce::Graphics&)>& paint)
            {
                return drawing (
                    30, 20, [&] (juce::Graphics& g)
                    {
                        if (coverage == PictureCache::Coverage::opaque)
                            g.fillAll (juce::Colours::black);
                        paint (g); },
                    {}, scale);
            };
            const auto red = square (juce::Colours::red, { 2.0f, 2.0f, 20.0f, 12.0f }), blue = square (juce::Colour (0x800000ff), { 10.5f, 6.0f, 15.0f, 10.0f });
            EXPECT_TRUE (samePixels (show (red).image, direct (red).image));
            cache.invalidate();
            EXPECT_TRUE (samePixels (show (blue).image, direct (blue).image)) << "nothing of the red picture";

            const auto held = cache.getImage().createCopy(), holding = cache.getImage();
            cache.invalidate();
            EXPECT_TRUE (samePixels (show (red).image, direct (red).image));
            EXPECT_TRUE (samePixels (holding, held)) << "a copy handed out keeps what it showed";
        }
}

namespace
{
/** A picture with a part-alpha gradient and part-alpha lines over it, which covers every pixel of its 37 x 300 area
    with full opacity where `opaqueUnder`, and leaves its right third clear (as a picture with a part not opaque does)
    where not. */
void stripedPicture (juce::Graphics& picture, bool opaqueUnder)
{
    if (opaqueUnder)
    {
        picture.setColour (juce::Colour (0xff182430));
        picture.fillRect (0, 0, 37, 300);
    }
    picture.setGradientFill (juce::ColourGradient (juce::Colour (0xc0f08530), 0.0f, 0.0f, juce::Colour (0x4000a896), 37.0f, 300.0f, false));
    picture.fillRect (0, 0, opaqueUnder ? 37 : 25, 300);
    picture.setColour (juce::Colours::white.withAlpha (0.3f));
    for (int y = 0; y < 300; y += 7)
        picture.fillRect (0.0f, (float) y + 0.3f, opaqueUnder ? 37.0f : 25.0f, 1.4f);
}

/** A 60 x 320 (logical) target of that format at a scale and a shift, over a part-alpha gradient (which any blend of
    what is laid over it would let through), drawn on through a clip of far-apart rectangles at an opacity. */
juce::Image drawnOn (juce::Image::PixelFormat format, float scale, float shift, const std::function<void (juce::Graphics&)>& draw, float opacity = 1.0f)
{
    juce::Image target (format, juce::roundToInt (60.0f * scale), juce::roundToInt (320.0f * scale), true);
    juce::Graphics g (target);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80304050), 0.0f, 0.0f, juce::Colour (0xe0a07010), (float) target.getWidth(), 40.0f, false));
    g.fillAll();
    g.addTransform (juce::AffineTransform::scale (scale));
    g.addTransform (juce::AffineTransform::translation (shift, 0.0f));
    juce::RectangleList<int> clip ({ 3, 5, 20, 40 });
    clip.add ({ 10, 180, 30, 90 });
    clip.add ({ 0, 299, 50, 1 });
    clip.add ({ 30, 60, 30, 8 });
    g.reduceClipRegion (clip);
    g.setOpacity (opacity);
    draw (g);
    return target;
}

/** The renderer's own drawing of a picture's kept image, where the cache places it on a target drawn at that scale and
    shift. */
void drawByRenderer (juce::Graphics& g, const juce::Image& image, float scale, float shift)
{
    g.drawImageTransformed (image, atNearestWholePixel (scale, shift));
}
} // namespace

TEST (PictureCache, AnOpaquePictureLaidByCopiedRowsShowsWhatTheRendererDrawsOfIt)
{
    // Kept opaque, the picture's rows are copied onto a premultiplied ARGB target at whole scales under a clip of
    // rectangles; at a fractional scale or position, or onto an RGB target, the renderer draws it. Either way it must
    // show what the renderer draws of it, and what the renderer drew of the picture kept without an alpha channel.
    // They agree because juce::PixelARGB::blend of a pixel of alpha 255 keeps (256 - 255) / 256 of each channel
    // beneath, which is c * 1 >> 8 = 0 for every c up to 255: the pixel beneath is replaced exactly, its alpha too
    // (255 + 0); and a PixelRGB blends as a pixel of alpha 255 (its odd bytes carry 0xff as their alpha), at an
    // opacity too, where both are scaled alike.
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto scale : { 1.0f, 2.0f, 0.65f, 1.5f })
            for (const auto shift : { 0.0f, 0.33f })
            {
                SCOPED_TRACE (juce::String (scale) + " x, shifted by " + juce::String (shift) + (format == juce::Image::RGB ? ", onto RGB" : ", onto ARGB"));
                PictureCache cache (PictureCache::Coverage::opaque);
                const auto laid = drawnOn (format, scale, shift, [&] (juce::Graphics& g)
                                           { cache.draw (g, 37, 300, [] (juce::Graphics& picture)
                                                         { stripedPicture (picture, true); }); });
                const auto& kept = cache.getImage();
                const auto withoutAlpha = kept.convertedToFormat (juce::Image::RGB);
                EXPECT_TRUE (samePixels (laid, drawnOn (format, scale, shift, [&] (juce::Graphics& g)
                                                        { drawByRenderer (g, kept, scale, shift); })));
                EXPECT_TRUE (samePixels (laid, drawnOn (format, scale, shift, [&] (juce::Graphics& g)
                                                        { drawByRenderer (g, withoutAlpha, scale, shift); })));

                // The cache draws at full opacity only; the renderer would draw either kind alike at an opacity.
                for (const auto opacity : { 0.5f, 0.996f })
                    EXPECT_TRUE (samePixels (drawnOn (
                                                 format, scale, shift, [&] (juce::Graphics& g)
                                                 { drawByRenderer (g, kept, scale, shift); },
                                                 opacity),
                                             drawnOn (
                                                 format, scale, shift, [&] (juce::Graphics& g)
                                                 { drawByRenderer (g, withoutAlpha, scale, shift); },
                                                 opacity)))
                        << "at opacity " << opacity;
            }
}

TEST (PictureCache, APictureWithAPartNotOpaqueIsLaidOpaqueOnlyWhenKeptOpaque)
{
    // Painted with its right third clear: kept as it is, it is blended (the target shows through there); kept opaque,
    // every pixel of it is opaque, the clear part black, as a paint over black shows it (and as the picture kept
    // without an alpha channel did).
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto paint = [] (juce::Graphics& picture)
        { stripedPicture (picture, false); };
        PictureCache asItIs, opaque (PictureCache::Coverage::opaque);
        const auto laidAsItIs = drawnOn (juce::Image::ARGB, scale, 0.0f, [&] (juce::Graphics& g)
                                         { asItIs.draw (g, 37, 300, paint); });
        const auto laidOpaque = drawnOn (juce::Image::ARGB, scale, 0.0f, [&] (juce::Graphics& g)
                                         { opaque.draw (g, 37, 300, paint); });

        EXPECT_TRUE (samePixels (laidAsItIs, drawnOn (juce::Image::ARGB, scale, 0.0f, [&] (juce::Graphics& g)
                                                      { drawByRenderer (g, asItIs.getImage(), scale, 0.0f); })));
        const auto inClearPart = juce::Point<int> (juce::roundToInt (30.0f * scale), juce::roundToInt (200.0f * scale));
        const auto background = drawnOn (juce::Image::ARGB, scale, 0.0f, [] (juce::Graphics&) {});
        EXPECT_EQ (laidAsItIs.getPixelAt (inClearPart.x, inClearPart.y), background.getPixelAt (inClearPart.x, inClearPart.y));

        EXPECT_TRUE (samePixels (laidOpaque, drawnOn (juce::Image::ARGB, scale, 0.0f, [&] (juce::Graphics& g)
                                                      {
                                                          juce::Graphics::ScopedSaveState saved (g);
                                                          g.reduceClipRegion (0, 0, 37, 300);
                                                          g.fillAll (juce::Colours::black);
                                                          paint (g); })));
        EXPECT_EQ (laidOpaque.getPixelAt (inClearPart.x, inClearPart.y), juce::Colours::black);
        const juce::Image::BitmapData pixels (opaque.getImage(), juce::Image::BitmapData::readOnly);
        int notOpaque = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                notOpaque += pixels.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
        EXPECT_EQ (notOpaque, 0) << "every pixel of the opaque picture is opaque";
    }
}
