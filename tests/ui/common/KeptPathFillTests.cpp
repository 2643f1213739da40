/*
 * Holds KeptPathFill against JUCE's own path fill, first by pixels and then by counting what it
 * makes. The picture tests fill a shape at three places through a FillAt, a function that calls
 * either the renderer or a kept object, so both sides share places, colours, placement and clip.
 * The counting tests keep one KeptPathFill over a run of fills and read its build counters after
 * each; these are running totals, so the order of the fills matters.
 */
#include <gtest/gtest.h>

#include "ui/common/KeptPathFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

#include <functional>

namespace
{
/** Curves, straight edges, a hole and a part that crosses itself: what a glyph outline or a stroke asks of a fill. */
juce::Path shape()
{
    juce::Path p;
    p.addStar ({ 20.0f, 22.0f }, 5, 7.0f, 19.0f, 0.3f);
    p.addEllipse (8.0f, 40.0f, 34.0f, 22.0f);
    p.addRectangle (14.0f, 46.0f, 20.0f, 8.0f);
    // Even-odd filling makes the rectangle a hole, as it lies wholly within the ellipse, whichever
    // way the two outlines run.
    p.setUsingNonZeroWinding (false);
    return p;
}

using FillAt = std::function<void (juce::Graphics&, juce::Point<float>, juce::Colour)>;

/** The shape filled at three places in three colours (the last opaque), the places given on the target. */
void fillAtThree (juce::Graphics& g, const AgainstTheRenderer::Placement& placement, juce::Point<float> nudge, const FillAt& fill)
{
    // The places are meant as target pixels, so they go back through the placement's inverse
    // before the fill applies the placement again. That way they land on quarter pixels, such as
    // 12.25, under a scale as well.
    const auto toUser = placement.placement.inverted();
    const struct
    {
        juce::Point<float> onTarget;
        juce::uint32 colour;
    } fills[] = { { { 12.25f, 20.5f }, 0x5040e0c0 }, { { 38.75f, 96.0f }, 0x80e07040 }, { { 7.0f, 151.25f }, 0xff204080 } };
    for (const auto& f : fills)
    {
        auto origin = f.onTarget + nudge;
        toUser.transformPoint (origin.x, origin.y);
        fill (g, origin, juce::Colour (f.colour));
    }
}

juce::Image filledBy (juce::Image::PixelFormat format, const AgainstTheRenderer::Placement& placement, const AgainstTheRenderer::Clip& clip,
                      juce::Point<float> nudge, const FillAt& fill)
{
    return AgainstTheRenderer::drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                        { fillAtThree (g, placement, nudge, fill); });
}

const FillAt byRenderer = [] (juce::Graphics& g, juce::Point<float> origin, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (shape(), juce::AffineTransform::translation (origin));
};
} // namespace

TEST (KeptPathFill, FillsAsTheRendererAtQuarterPixelsAndElsewhereAtTheNearestQuarter)
{
    using namespace AgainstTheRenderer;
    forEveryCase ([] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      // A new object for each case, so no table made under another placement is at
                      // hand; within a case the three fills, and the nudged ones below, share it.
                      KeptPathFill kept (shape());
                      const FillAt byKept = [&kept] (juce::Graphics& g, juce::Point<float> origin, juce::Colour colour)
                      { kept.fill (g, origin, colour); };
                      const auto onQuarters = filledBy (format, placement, clip, {}, byKept);
                      // Made at other float roundings of the same place: a level at most. Through the renderer itself
                      // (on an RGB target or turned) exactly.
                      const bool itsOwn = format == juce::Image::ARGB && placement.placement.mat01 == 0.0f;
                      EXPECT_LE (largestChannelDifference (filledBy (format, placement, clip, {}, byRenderer), onQuarters), itsOwn ? 1 : 0) << what;
                      if (itsOwn)
                      {
                          // A nudge must stay under an eighth of a pixel each way to round back:
                          // 12.25 + 0.1 = 12.35 is nearer to 12.25 than to 12.5, and 20.5 - 0.12 =
                          // 20.38 is nearer to 20.5 than to 20.25.
                          EXPECT_EQ (largestChannelDifference (filledBy (format, placement, clip, { 0.1f, -0.12f }, byKept), onQuarters), 0)
                              << what << ": a place off the quarters is laid at the nearest";
                      } });
}

TEST (KeptPathFill, AShapeAboutItsOwnOriginFillsAsTheRenderer)
{
    // A disc or a tick drawn about its centre reaches left of and above its origin.
    using namespace AgainstTheRenderer;
    const auto aboutOrigin = []
    {
        auto p = shape();
        p.applyTransform (juce::AffineTransform::translation (-20.0f, -30.0f));
        return p;
    };
    forEveryCase ([&] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      KeptPathFill kept (aboutOrigin());
                      const FillAt byKept = [&kept] (juce::Graphics& g, juce::Point<float> origin, juce::Colour colour)
                      { kept.fill (g, origin, colour); };
                      const FillAt byItsRenderer = [&] (juce::Graphics& g, juce::Point<float> origin, juce::Colour colour)
                      {
                          g.setColour (colour);
                          g.fillPath (aboutOrigin(), juce::AffineTransform::translation (origin));
                      };
                      const bool itsOwn = format == juce::Image::ARGB && placement.placement.mat01 == 0.0f;
                      // The nudge of 20 and 30 target pixels moves the places right and down to
                      // make room for the part of the shape left of and above its origin. Both are
                      // whole numbers, so each place keeps its quarter-pixel phase.
                      EXPECT_LE (largestChannelDifference (filledBy (format, placement, clip, { 20.0f, 30.0f }, byItsRenderer), filledBy (format, placement, clip, { 20.0f, 30.0f }, byKept)), itsOwn ? 1 : 0) << what; });
}

TEST (KeptPathFill, MakesATableOncePerQuarterPixelPhaseAndAgainForANewScale)
{
    juce::Image target (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (target);
    KeptPathFill kept (shape());
    // The phase is the quarter a place falls on past a whole pixel, across and down. 10.1 and 9.9
    // both round to 10, phase 0. -3.75 is a quarter past -4, so it shares the phase of 10.25;
    // cutting towards zero instead would give another phase and one more table.
    const struct
    {
        juce::Point<float> origin;
        int builds;
    } fills[] = {
        { { 10.0f, 10.0f }, 1 },
        { { 37.0f, 52.0f }, 1 },
        { { 10.1f, 9.9f }, 1 },
        { { 10.25f, 10.0f }, 2 },
        { { 50.25f, 3.0f }, 2 },
        { { 10.25f, 10.5f }, 3 },
        { { -3.75f, 0.5f }, 3 },
        { { 10.75f, 10.75f }, 4 },
    };
    for (const auto& f : fills)
    {
        kept.fill (g, f.origin, juce::Colours::white);
        EXPECT_EQ (kept.tableBuilds, f.builds) << f.origin.toString();
    }
    g.addTransform (juce::AffineTransform::scale (2.0f));
    kept.fill (g, { 10.0f, 10.0f }, juce::Colours::white);
    EXPECT_EQ (kept.tableBuilds, 5) << "made again at twice the pixels";
    // Place 20, 30 is pixel 40, 60 at this scale: phase 0 again, so the table just made serves.
    kept.fill (g, { 20.0f, 30.0f }, juce::Colours::white);
    EXPECT_EQ (kept.tableBuilds, 5);
}

TEST (KeptPathFill, MakesAPhasesLevelsOnlyWhenAFillUnderAClipOfRectanglesReachesTheShape)
{
    juce::Image target (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (target);
    KeptPathFill kept (shape());
    juce::Path rounded;
    rounded.addRoundedRectangle (2.5f, 2.5f, 190.0f, 190.0f, 20.0f);
    // At 10, 10 the shape reaches no further right than x = 52 (the ellipse ends at 8 + 34 = 42),
    // so a rectangle from x = 150 misses it and no levels are made.
    const struct
    {
        const char* what;
        std::function<void (juce::Graphics&)> clip;
        juce::Point<float> origin;
        int tableBuilds, levelBuilds;
    } fills[] = {
        { "under a rounded outline", [&] (juce::Graphics& c)
          { c.reduceClipRegion (rounded); },
          { 10.0f, 10.0f },
          1,
          0 },
        { "under a rectangle beside the shape", [] (juce::Graphics& c)
          { c.reduceClipRegion (juce::Rectangle<int> (150, 0, 50, 200)); },
          { 10.0f, 10.0f },
          1,
          0 },
        { "under a rectangle through the shape", [] (juce::Graphics& c)
          { c.reduceClipRegion (juce::Rectangle<int> (0, 20, 200, 30)); },
          { 10.0f, 10.0f },
          1,
          1 },
        { "there again, at a whole pixel further", [] (juce::Graphics&) {}, { 11.0f, 10.0f }, 1, 1 },
        { "at another phase under the rounded outline", [&] (juce::Graphics& c)
          { c.reduceClipRegion (rounded); },
          { 10.5f, 10.0f },
          2,
          1 },
        { "there under the whole target", [] (juce::Graphics&) {}, { 10.5f, 10.0f }, 2, 2 },
    };
    for (const auto& f : fills)
    {
        // Puts the clip back after each step. Clips narrow one another, so otherwise the rectangle
        // beside the shape would stay in force and the next one, through the shape, would no
        // longer reach it.
        const juce::Graphics::ScopedSaveState saved (g);
        f.clip (g);
        kept.fill (g, f.origin, juce::Colour (0x8040e0c0));
        EXPECT_EQ (kept.tableBuilds, f.tableBuilds) << f.what;
        EXPECT_EQ (kept.levelBuilds, f.levelBuilds) << f.what;
    }
}
