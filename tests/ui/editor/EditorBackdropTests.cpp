#include <gtest/gtest.h>

#include "editor/EditorBackdrop.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"

namespace
{
Painting backdrop (float scale = 1.0f, int width = 840, int height = 1140)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    EditorBackdrop::paint (g, width, height);
    return { image, scale, {} };
}

juce::Colour lerp (juce::uint32 from, juce::uint32 to, float t) { return juce::Colour (from).interpolatedWith (juce::Colour (to), t); }

/** Brightness summed over the three colour channels. */
int brightness (const Painting& p, int x, int y)
{
    const auto c = p.image.getPixelAt (x, y);
    return c.getRed() + c.getGreen() + c.getBlue();
}

/** Brightness summed over a row of the centre panel, clear of its shadows. */
int rowBrightness (const Painting& p, int y)
{
    int sum = 0;
    for (int x = 60; x < 780; ++x)
        sum += brightness (p, x, y);
    return sum;
}
} // namespace

TEST (EditorBackdrop, RailsSeamsCentreAndFrame)
{
    const auto p = backdrop();

    // The rails' gradient runs from their top-left to their bottom-right corner; probes stay clear of the grain lines,
    // grooves and vignette.
    const auto railAt = [] (float localX, float y)
    { return lerp (0xffb28964, 0xff8e6745, (localX * 26.0f + y * 1140.0f) / (26.0f * 26.0f + 1140.0f * 1140.0f)); };
    EXPECT_TRUE (pixelIs (p, { 22.5f, 20.5f }, railAt (22.0f, 20.0f)));
    EXPECT_TRUE (pixelIs (p, { 22.5f, 1120.5f }, railAt (22.0f, 1120.0f)));
    EXPECT_TRUE (pixelIs (p, { 816.5f, 20.5f }, railAt (2.0f, 20.0f)));
    EXPECT_TRUE (pixelIs (p, { 816.5f, 1120.5f }, railAt (2.0f, 1120.0f)));
    EXPECT_TRUE (pixelIs (p, { 22.5f, 600.5f }, railAt (22.0f, 600.0f)));

    // The grain lines darken every fourth column of a rail.
    EXPECT_LT (brightness (p, 20, 600), brightness (p, 22, 600));

    // The seams: a light column on the left rail's inner edge, a dark one on the right rail's.
    EXPECT_GT (brightness (p, 25, 600), brightness (p, 23, 600) + 9);
    EXPECT_LT (brightness (p, 814, 600), brightness (p, 816, 600) - 9);

    // The centre panel: a vertical gradient under the scanlines and grain, away from its shadows and glow.
    for (const int y : { 50, 301, 601, 1100 })
        EXPECT_TRUE (pixelIs (p, { 420.5f, (float) y + 0.5f }, lerp (0xffc4c7cb, 0xffa8abb0, ((float) y + 0.5f) / 1140.0f), 3)) << y;
    // Row 600 carries a white scanline, row 603 a dark one; the rows after them none.
    EXPECT_GT (rowBrightness (p, 600), rowBrightness (p, 601));
    EXPECT_LT (rowBrightness (p, 603), rowBrightness (p, 604));

    // The inner shadows darken the panel's edges.
    EXPECT_LT (brightness (p, 27, 601), brightness (p, 60, 601) - 9);
    EXPECT_LT (brightness (p, 812, 601), brightness (p, 780, 601) - 9);

    // The inset frame: its light inner line on the left edge is brighter than the panel just inside it.
    EXPECT_GT (brightness (p, 33, 601), brightness (p, 36, 601));
    EXPECT_LT (brightness (p, 31, 601), brightness (p, 30, 601) + 3) << "the dark outer line";

    // The vignette darkens the top edge.
    EXPECT_LT (brightness (p, 420, 1), brightness (p, 420, 19));

    Snapshots::save (p.image, "editor_backdrop");
}

TEST (EditorBackdrop, TheGrainIsTheSameOnEveryPaintAndScale)
{
    EXPECT_EQ (EditorBackdrop::grainCount (840, 1140), 1727);
    EXPECT_EQ (EditorBackdrop::grainCount (52, 1140), 0);
    EXPECT_EQ (EditorBackdrop::grainCount (10, 10), 0) << "narrower than the rails";

    const auto once = backdrop(), again = backdrop();
    EXPECT_TRUE (samePixels (once.image, again.image));

    // At scale 2 every logical pixel of the texture carries the same colour as at scale 1.
    const auto twice = backdrop (2.0f);
    int differing = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 200; x < 600; ++x)
            if (colourDistance (once.image.getPixelAt (x, y), twice.image.getPixelAt (2 * x, 2 * y)) > 3)
                ++differing;
    EXPECT_EQ (differing, 0);
}
