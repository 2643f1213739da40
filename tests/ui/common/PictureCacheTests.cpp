#include <gtest/gtest.h>

#include "editor/EditorBackdrop.h"
#include "ui/common/PictureCache.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"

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
