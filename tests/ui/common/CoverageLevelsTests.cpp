/*
 * Draws one test shape both as coverage levels and as the edge table those levels were made from,
 * and expects the two images to match. The shape becomes a table, the table's address goes into a
 * CoverageLevels, and LanedColourFill lays either one at a whole-pixel offset in a colour.
 * fillCoverageLevels returns whether it took the job, so the cases check that answer as well as
 * the pixels. Clips made of bands, two tables joined in one set of levels, and a table starting at
 * negative columns are tried apart.
 */
#include <gtest/gtest.h>

#include "ui/common/CoverageLevels.h"
#include "ui/common/LanedColourFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

namespace CoverageLevelsCases
{
/** Curves, straight edges, runs at partial levels, a hole and a part that crosses itself. */
juce::Path shape()
{
    juce::Path p;
    p.addStar ({ 20.0f, 22.0f }, 5, 7.0f, 19.0f, 0.3f);
    p.addEllipse (8.0f, 40.0f, 34.0f, 22.3f);
    p.addRectangle (14.0f, 46.5f, 20.0f, 8.25f);
    p.addTriangle (2.0f, 70.0f, 40.0f, 71.3f, 10.0f, 75.0f);
    // Even-odd winding makes the rectangle a hole: it lies wholly inside the ellipse, so points in
    // it are enclosed twice.
    p.setUsingNonZeroWinding (false);
    return p;
}

/** The shape's table in the target's pixels, as the renderer makes it under that placement. */
juce::EdgeTable tableOf (const juce::AffineTransform& placement)
{
    // The extra pixel on each side keeps the table's limits clear of the path's edges. Without a
    // transform the path covers x 2 to 42 and y 3.85 to 75, which gives columns 1 to 42 and rows 2
    // to 75.
    return { shape().getBoundsTransformed (placement).getSmallestIntegerContainer().expanded (1), shape(), placement };
}

/** Where on the target the table is laid, moved by whole pixels, and in what colour: part alpha, faint, opaque. */
const struct
{
    juce::Point<int> offset;
    juce::uint32 colour;
} fills[] = { { { 0, 0 }, 0x5040e0c0 }, { { 31, 9 }, 0x0c0c0d0d }, { { 3, 52 }, 0xff204080 }, { { -6, 130 }, 0x80e07040 } };
} // namespace CoverageLevelsCases

TEST (CoverageLevels, LayThePixelsTheirTableLaysWhereTheClipLeavesItWholeAndElseNothing)
{
    using namespace AgainstTheRenderer;
    using namespace CoverageLevelsCases;
    // Counts the fills that went down as levels. The fallback below gives matching pixels too, so
    // without this count the test would pass even if the levels were refused in each case.
    int laidAsLevels = 0;
    forEveryCase ([&] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto table = tableOf (placement.placement);
                      const CoverageLevels levels ({ &table });
                      ASSERT_TRUE (levels.isUsable()) << what;
                      const auto byLevels = drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                                     {
                                                         for (const auto& f : fills)
                                                         {
                                                             // A refusal has to leave the target untouched: the
                                                             // fallback then blends the full shape, and at part
                                                             // alpha anything already laid would be blended twice
                                                             // and show in the comparison.
                                                             if (LanedColourFill::fillCoverageLevels (g, levels, f.offset, juce::Colour (f.colour)))
                                                                 ++laidAsLevels;
                                                             else
                                                                 LanedColourFill::fillEdgeTable (g, table, f.offset, juce::Colour (f.colour));
                                                         } });
                      if (format != juce::Image::ARGB)
                      {
                          EXPECT_EQ (largestChannelDifference (drawnOn (format, placement, clip, [] (juce::Graphics&) {}), byLevels), 0) << what << ": nothing laid";
                          return;
                      }
                      // In place, the renderer's own fill of the shape; elsewhere its table laid moved.
                      const auto byRenderer = drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                                       {
                                                           for (const auto& f : fills)
                                                           {
                                                               g.setColour (juce::Colour (f.colour));
                                                               if (f.offset.isOrigin())
                                                                   g.fillPath (shape());
                                                               else
                                                                   LanedColourFill::fillEdgeTable (g, table, f.offset, juce::Colour (f.colour));
                                                           } });
                      EXPECT_EQ (largestChannelDifference (byRenderer, byLevels), 0) << what; });
    EXPECT_GE (laidAsLevels, 20) << "the levels were laid where the clip left the shape whole";
}

TEST (CoverageLevels, UnderABandOfRowsLayTheRowsWithinItAndWhereTheBandCutsThroughTheShapeNothing)
{
    using namespace CoverageLevelsCases;
    const auto table = tableOf ({});
    const CoverageLevels levels ({ &table });
    struct Case
    {
        const char* what;
        juce::RectangleList<int> clip;
        // The answer expected from fillCoverageLevels. It is true also where there is nothing to
        // lay, as for the band that starts at x = 100, well to the right of the table's last
        // column, 42.
        bool laid;
    };
    const auto rectangles = [] (std::initializer_list<juce::Rectangle<int>> list)
    {
        juce::RectangleList<int> clip;
        // Touching rectangles have to stay apart for the side-by-side case: joined, its two bands
        // would be one band from x = 0 to 180, with no side inside the shape.
        for (const auto& r : list)
            clip.addWithoutMerging (r);
        return clip;
    };
    const Case cases[] = {
        { "a band of three rows through the star", rectangles ({ { 0, 14, 180, 3 } }), true },
        { "a band of rows, narrow but wider than the shape", rectangles ({ { 1, 30, 43, 15 } }), true },
        { "a band cutting through the shape's columns", rectangles ({ { 20, 14, 160, 3 } }), false },
        { "two bands", rectangles ({ { 0, 14, 180, 3 }, { 0, 50, 180, 2 } }), true },
        { "two bands side by side, their sides cutting through the shape's columns", rectangles ({ { 0, 14, 20, 3 }, { 20, 14, 160, 3 } }), false },
        { "a band through the shape and one beside it on the same rows", rectangles ({ { 0, 30, 60, 15 }, { 100, 30, 80, 15 } }), true },
        { "a band beside the shape", rectangles ({ { 100, 0, 20, 240 } }), true },
    };
    for (const auto& c : cases)
    {
        // The shape in place, part alpha and then opaque.
        const auto fill = [&] (bool asLevels)
        {
            juce::Image target (juce::Image::ARGB, 180, 240, true);
            juce::Graphics g (target);
            g.fillAll (juce::Colour (0x80304050));
            g.getInternalContext().clipToRectangleList (c.clip);
            for (const auto colour : { juce::Colour (0x5040e0c0), juce::Colour (0xff204080) })
                if (! asLevels)
                    LanedColourFill::fillEdgeTable (g, table, {}, colour);
                else
                    EXPECT_EQ (LanedColourFill::fillCoverageLevels (g, levels, {}, colour), c.laid) << c.what;
            return target;
        };
        const auto byTable = fill (false);
        // This runs for refused clips too, as the check on the returned value sits inside it.
        // After a refusal the image holds just the background, so it is compared only where the
        // levels were laid.
        const auto byLevels = fill (true);
        if (c.laid)
            EXPECT_EQ (largestChannelDifference (byTable, byLevels), 0) << c.what;
    }
}

TEST (CoverageLevels, TablesThatTouchOnePixelTwiceAreUnusable)
{
    using namespace CoverageLevelsCases;
    const auto table = tableOf ({});
    const auto moved = [&table] (float dx, int dy)
    {
        auto copy = table;
        copy.translate (dx, dy);
        return copy;
    };
    // Moving down by 73 starts the copy's bounds at row 75, the last row of the first table's
    // bounds, yet the first shape ends at y = 75 and the copy's begins at y = 76.85. Tables are
    // thus judged by the pixels they touch, not by their bounds.
    const struct
    {
        const char* what;
        juce::EdgeTable other;
        bool usable;
    } cases[] = { { "beside, apart", moved (60.0f, 0), true },
                  { "below, their bounds overlapping but not their pixels", moved (0.0f, 73), true },
                  { "overlapping", moved (3.0f, 2), false },
                  { "the same table twice", table, false } };
    for (const auto& c : cases)
    {
        const CoverageLevels levels ({ &table, &c.other });
        EXPECT_EQ (levels.isUsable(), c.usable) << c.what;
        EXPECT_EQ (levels.getBounds(), table.getMaximumBounds().getUnion (c.other.getMaximumBounds())) << c.what;
        if (! c.usable)
            continue;
        juce::Image apart (juce::Image::ARGB, 120, 200, true), together (juce::Image::ARGB, 120, 200, true);
        {
            juce::Graphics g (apart);
            // Separate fills blend a shared pixel twice: at alpha 0x90, about 0.56, full coverage
            // would reach about 0.81. The two images can be compared because the usable pairs
            // share no pixel.
            for (const auto* t : { &table, &c.other })
                LanedColourFill::fillEdgeTable (g, *t, { 4, 3 }, juce::Colour (0x9040e0c0));
        }
        {
            juce::Graphics g (together);
            EXPECT_TRUE (LanedColourFill::fillCoverageLevels (g, levels, { 4, 3 }, juce::Colour (0x9040e0c0))) << c.what;
        }
        EXPECT_EQ (largestChannelDifference (apart, together), 0) << c.what;
    }
}

TEST (CoverageLevels, ATableReachingLeftOfColumnZeroLaysAsItLaysOnTheTarget)
{
    using namespace CoverageLevelsCases;
    const auto onTarget = tableOf ({});
    auto leftOfZero = onTarget;
    leftOfZero.translate (-30.0f, 0);
    const CoverageLevels levels ({ &leftOfZero });
    ASSERT_TRUE (levels.isUsable());
    juce::Image direct (juce::Image::ARGB, 120, 200, true), byLevels (juce::Image::ARGB, 120, 200, true);
    {
        juce::Graphics g (direct);
        LanedColourFill::fillEdgeTable (g, onTarget, { 10, 3 }, juce::Colour (0x9040e0c0));
    }
    {
        juce::Graphics g (byLevels);
        // The table was moved 30 columns left, so its first column is -29. An offset of 40 brings
        // it to column 11, where the unmoved table's column 1 lands with an offset of 10.
        EXPECT_TRUE (LanedColourFill::fillCoverageLevels (g, levels, { 40, 3 }, juce::Colour (0x9040e0c0)));
    }
    EXPECT_EQ (largestChannelDifference (direct, byLevels), 0);
}
