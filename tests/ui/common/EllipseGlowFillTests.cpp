/*
 * Compares EllipseGlowFill with the renderer's own gradient fill of the same ellipses, over the
 * formats, placements and clips that forEveryCase supplies. The renderer draws each case twice,
 * once clipped to a square around the glow and once over the whole ellipse, and the glow fill is
 * held to both results. The test of liesWithin needs no drawing.
 */
#include <gtest/gtest.h>

#include "ui/common/EllipseGlowFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

#include <string>

namespace
{
/** A glow clear from `radius` out, centred in the ellipse. */
juce::ColourGradient glow (juce::Rectangle<float> ellipse, float radius, juce::uint32 centre)
{
    juce::ColourGradient g (juce::Colour (centre), ellipse.getCentre(), juce::Colours::transparentBlack, ellipse.getCentre().translated (radius, 0.0f), true);
    // The middle stop sits at 62% of the radius with 28% of the centre's alpha: for a radius of
    // 11.7 and alpha 0x90 (144), that is about 40 at 7.25 from the centre.
    g.addColour (0.62, juce::Colour (centre).withMultipliedAlpha (0.28f));
    return g;
}

/** A small glow within a wide ellipse, one whose square crosses the outline, one wider than the ellipse, and one
    within a ellipse too narrow to hold it. */
const std::pair<juce::Rectangle<float>, float> glows[] = {
    { { 3.3f, 10.6f, 84.0f, 60.2f }, 11.7f },
    { { 10.0f, 60.0f, 40.0f, 30.0f }, 13.0f },
    { { 50.5f, 80.25f, 30.0f, 36.0f }, 25.0f },
    { { 60.0f, 5.0f, 6.0f, 60.0f }, 4.0f },
};
} // namespace

TEST (EllipseGlowFill, FillsThePixelsTheRendererFillsForTheEllipse)
{
    using namespace AgainstTheRenderer;
    const auto drawnBy = [] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, bool withinTheSquare)
    {
        return drawnOn (format, placement, clip, [withinTheSquare] (juce::Graphics& g)
                        {
                            for (const auto& [ellipse, radius] : glows)
                            {
                                // Restores the clip after each glow; otherwise the squares would
                                // intersect and later glows would be cut away.
                                const juce::Graphics::ScopedSaveState saved (g);
                                // Beyond the radius the gradient is clear, so the square drops no
                                // colour. For radius 13 around (30, 75) it spans x 15 to 45 and y
                                // 60 to 90.
                                if (withinTheSquare)
                                    g.reduceClipRegion (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (ellipse.getCentre()).expanded (2.0f).getSmallestIntegerContainer());
                                g.setGradientFill (glow (ellipse, radius, 0x9040e0c0));
                                g.fillEllipse (ellipse);
                            } });
    };
    forEveryCase ([&drawnBy] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto byGlow = drawnOn (format, placement, clip, [] (juce::Graphics& g)
                                                   {
                                                       for (const auto& [ellipse, radius] : glows)
                                                           EllipseGlowFill::fill (g, ellipse, glow (ellipse, radius, 0x9040e0c0)); });
                      EXPECT_EQ (largestChannelDifference (drawnBy (format, placement, clip, true), byGlow), 0) << what << ": the ellipse within the square";
                      // The tolerance hangs on the clip's description: renaming a clip so that it
                      // gains or loses this word changes how strictly the whole ellipse is
                      // compared.
                      const bool touching = std::string (clip.what).find ("touching") != std::string::npos;
                      EXPECT_LE (largestChannelDifference (drawnBy (format, placement, clip, false), byGlow), touching ? 2 : 0) << what; });
}

TEST (EllipseGlowFill, ARectangleLiesWithinTheEllipseWhenItsCornersDoWithTheMargin)
{
    const juce::Rectangle<float> ellipse (0.0f, 0.0f, 100.0f, 50.0f);
    // The half-axes are 50 and 25. The tall rectangle's corners lie 5 and 24.5 from the centre,
    // and 0.01 + 0.96 is below 1, so it fits with no margin; a margin of 1 exceeds the 0.5 left
    // above it. A margin of 25 uses up the whole half-height.
    const struct
    {
        juce::Rectangle<float> rectangle;
        float margin;
        bool within;
    } cases[] = {
        { { 40.0f, 15.0f, 20.0f, 20.0f }, 2.0f, true },
        { { 40.0f, 15.0f, 20.0f, 20.0f }, 15.0f, false },
        { { 0.0f, 20.0f, 10.0f, 10.0f }, 0.0f, false },
        { { 45.0f, 0.5f, 10.0f, 49.0f }, 0.0f, true },
        { { 45.0f, 0.5f, 10.0f, 49.0f }, 1.0f, false },
        { { 40.0f, 15.0f, 20.0f, 20.0f }, 25.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EllipseGlowFill::liesWithin (c.rectangle, ellipse, c.margin), c.within) << c.rectangle.toString() << " margin " << c.margin;
}
