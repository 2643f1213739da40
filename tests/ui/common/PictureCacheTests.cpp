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
