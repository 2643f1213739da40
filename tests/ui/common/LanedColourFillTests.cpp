/*
 * Draws the same rectangles, gradients and pixel-wide columns through JUCE's Graphics and through
 * LanedColourFill, and expects identical pixels. A case is a pixel format, a placement and a clip
 * from the AgainstTheRenderer rig; drawnOn makes one picture of a case, and each test makes two
 * and compares them. Fills are laid in list order and many overlap, so a wrong level from an early
 * fill can carry into what is blended over it later.
 */
#include <gtest/gtest.h>

#include "ui/common/LanedColourFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace
{
using FillRect = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

/** The colour fills laid in turn by `fill`. */
void fillAll (juce::Graphics& g, const FillRect& fill)
{
    // Wide and narrow, a pixel wide and less, a row high and less, on whole pixels and off them; part-alpha, opaque
    // and clear colours.
    const struct
    {
        // Given in the placement's own units. Unscaled and on whole pixels, 41.2 to 42.8 covers
        // columns 41 and 42 by 0.8 each, and 80.4 to 81.4 covers row 80 by 0.6 and row 81 by 0.4,
        // so even an opaque colour has to be blended there.
        juce::Rectangle<float> area;
        // Alpha comes first: 0x00ffffff is clear and must leave the target as it was.
        juce::uint32 colour;
    } fills[] = {
        { { 4.3f, 2.6f, 60.5f, 110.2f }, 0x30e07040 },
        { { 30.0f, 10.0f, 26.0f, 100.0f }, 0x1a40e0c0 },
        { { 41.2f, 9.5f, 1.6f, 101.0f }, 0x24ffffff },
        { { 38.9f, 9.0f, 9.4f, 1.35f }, 0x20ffffff },
        { { 70.25f, 20.7f, 0.6f, 0.4f }, 0x90ff2000 },
        { { 12.0f, 50.0f, 0.5f, 30.0f }, 0x6000ff00 },
        { { 5.5f, 80.4f, 80.0f, 1.0f }, 0xff102030 },
        { { 60.0f, 90.0f, 20.0f, 20.0f }, 0xff804020 },
        { { 2.0f, 2.0f, 80.0f, 80.0f }, 0x00ffffff },
        { { 20.7f, 100.3f, 140.0f, 30.0f }, 0x40a0a0ff },
    };
    for (const auto& f : fills)
        fill (g, f.area, juce::Colour (f.colour));
}
} // namespace

TEST (LanedColourFill, LaysWhatTheRendererLays)
{
    using namespace AgainstTheRenderer;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& placement : placements())
            for (const auto& clip : clips())
            {
                // The renderer's fillRect takes the colour last set on the Graphics, so it is set
                // before each fill; LanedColourFill is handed the colour with the area.
                const auto byRenderer = drawnOn (format, placement, clip, [] (juce::Graphics& g)
                                                 { fillAll (g, [] (juce::Graphics& target, juce::Rectangle<float> area, juce::Colour colour)
                                                            {
                                                                target.setColour (colour);
                                                                target.fillRect (area); }); });
                const auto laned = drawnOn (format, placement, clip, [] (juce::Graphics& g)
                                            { fillAll (g, [] (juce::Graphics& target, juce::Rectangle<float> area, juce::Colour colour)
                                                       { LanedColourFill::fillRect (target, area, colour); }); });
                EXPECT_EQ (largestChannelDifference (byRenderer, laned), 0) << clip.what << ", " << placement.what << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
            }
}

TEST (LanedColourFill, LaysAGradientAsTheRendererLaysIt)
{
    using namespace AgainstTheRenderer;
    // Straight down (two stops at one position, as a band that ends sharply), up, across and slanted, and radial;
    // over rectangles on whole pixels and off them.
    const auto gradient = [] (juce::Point<float> from, juce::Point<float> to, std::initializer_list<std::pair<double, juce::uint32>> stops, bool radial = false)
    {
        // Starts without stops, so those given are all there are. addColour keeps stops at one
        // position in the order they were added, which decides the colour on each side of a sharp
        // end.
        juce::ColourGradient result;
        result.point1 = from;
        result.point2 = to;
        // For a radial gradient point1 is the centre and the distance to point2 the radius. From
        // 42, 14 to 44, 16.5 that is the root of 4 + 6.25, about 3.2, well within its rectangle;
        // from 68, 80 to 90, 80 it is 22, past all four sides of its rectangle though not as far
        // as the corners.
        result.isRadial = radial;
        for (const auto& [position, colour] : stops)
            result.addColour (position, juce::Colour (colour));
        return result;
    };
    // The first has two stops at 1.0, 0x1d000000 and then clear: the shade grows down to y = 30.6
    // and nothing is laid from there to the rectangle's end at 50.3. The second runs upwards from
    // 85 to 60, so its stop at 0.4 lies at y = 85 - 10 = 75, and the rectangle reaches past both
    // ends.
    const std::pair<juce::Rectangle<float>, juce::ColourGradient> fills[] = {
        { { 2.0f, 10.3f, 86.0f, 40.0f }, gradient ({ 45.0f, 10.3f }, { 45.0f, 30.6f }, { { 0.0, 0x00000000 }, { 1.0, 0x1d000000 }, { 1.0, 0x00000000 } }) },
        { { 6.4f, 55.5f, 70.2f, 30.0f }, gradient ({ 10.0f, 85.0f }, { 10.0f, 60.0f }, { { 0.0, 0xc0e07040 }, { 0.4, 0x3040e0c0 }, { 1.0, 0xff204080 } }) },
        { { 0.0f, 90.0f, 90.0f, 8.0f }, gradient ({ 5.0f, 0.0f }, { 80.0f, 0.0f }, { { 0.0, 0x00000000 }, { 1.0, 0x60ffffff } }) },
        { { 12.7f, 100.2f, 60.0f, 17.3f }, gradient ({ 12.0f, 100.0f }, { 70.0f, 118.0f }, { { 0.0, 0x8020ff20 }, { 1.0, 0x10ff0000 } }) },
        // Radial, reaching past the rectangle and within it, its centre on a pixel's corner and off it.
        { { 3.0f, 4.0f, 47.0f, 33.0f }, gradient ({ 26.3f, 20.55f }, { 40.1f, 31.7f }, { { 0.0, 0x4040e0c0 }, { 0.62, 0x1240e0c0 }, { 1.0, 0x00000000 } }, true) },
        { { 50.0f, 60.0f, 37.0f, 41.0f }, gradient ({ 68.0f, 80.0f }, { 90.0f, 80.0f }, { { 0.0, 0xffe07040 }, { 1.0, 0x20204080 } }, true) },
        { { 30.4f, 5.7f, 25.5f, 18.2f }, gradient ({ 42.0f, 14.0f }, { 44.0f, 16.5f }, { { 0.0, 0x90ffffff }, { 1.0, 0x00000000 } }, true) },
    };
    forEveryCase ([&fills] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto byRenderer = drawnOn (format, placement, clip, [&fills] (juce::Graphics& g)
                                                       {
                                                           for (const auto& [area, colours] : fills)
                                                           {
                                                               g.setGradientFill (colours);
                                                               g.fillRect (area);
                                                           } });
                      const auto laned = drawnOn (format, placement, clip, [&fills] (juce::Graphics& g)
                                                  {
                                                      for (const auto& [area, colours] : fills)
                                                          LanedColourFill::fillRectWithGradient (g, area, colours); });
                      EXPECT_EQ (largestChannelDifference (byRenderer, laned), 0) << what; });
}

TEST (LanedColourFill, LaysPixelWideColumnsAsTheRendererLaysThem)
{
    using namespace AgainstTheRenderer;
    // A grid's columns over the target and past its sides, fewer and more than eight to a row; on whole rows, off
    // them, and out of order (each column then filled as it comes); part-alpha, faint and opaque.
    const struct
    {
        // Left edges in the placement's units; a column is one unit wide, so it is a pixel wide
        // only where nothing is scaled. The lists hold 18, 3, 9, 10 and 9 columns, which puts two
        // of them just one past eight.
        std::vector<int> columns;
        // With top 60.5 and height 20, unscaled, rows 60 and 80 are half covered and the rows
        // between them are full.
        float top, height;
        juce::uint32 colour;
    } fills[] = {
        { { -3, 0, 6, 12, 17, 23, 29, 35, 40, 46, 52, 58, 63, 69, 75, 81, 86, 92 }, 0.0f, 120.0f, 0x30e07040 },
        { { 3, 9, 15 }, 20.0f, 57.0f, 0x0a40e0c0 },
        { { 4, 10, 16, 22, 28, 34, 40, 46, 52 }, 30.0f, 12.0f, 0xff204080 },
        { { 2, 8, 14, 20, 26, 32, 38, 44, 50, 56 }, 60.5f, 20.0f, 0x60ffffff },
        { { 30, 20, 25, 60, 70, 80, 81, 82, 83 }, 70.0f, 30.0f, 0x90ff2000 },
    };
    forEveryCase ([&fills] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto byRenderer = drawnOn (format, placement, clip, [&fills] (juce::Graphics& g)
                                                       {
                                                           for (const auto& f : fills)
                                                           {
                                                               g.setColour (juce::Colour (f.colour));
                                                               for (const auto x : f.columns)
                                                                   g.fillRect (juce::Rectangle<float> ((float) x, f.top, 1.0f, f.height));
                                                           } });
                      const auto laned = drawnOn (format, placement, clip, [&fills] (juce::Graphics& g)
                                                  {
                                                      for (const auto& f : fills)
                                                          LanedColourFill::fillColumns (g, f.columns, f.top, f.height, juce::Colour (f.colour)); });
                      EXPECT_EQ (largestChannelDifference (byRenderer, laned), 0) << what; });
}

TEST (LanedColourFill, LaysMoreColumnsInOneOfTheClipsRectanglesThanItMovesOntoTheTargetAtOnce)
{
    using namespace AgainstTheRenderer;
    // Every pixel's column across the target and past its sides: a clip's rectangle holds more columns than the few
    // dozen laid at once, and some the next few dozen.
    std::vector<int> columns;
    // 103 columns side by side, from -3 to 99. At alpha 0x30 a column laid twice would come out
    // denser and one skipped would leave a gap, so a slip where one batch of columns hands over to
    // the next is seen.
    for (int x = -3; x < 100; ++x)
        columns.push_back (x);
    const juce::Colour colour (0x30e07040);
    forEveryCase ([&] (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::string& what)
                  {
                      const auto byRenderer = drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                                       {
                                                           g.setColour (colour);
                                                           for (const auto x : columns)
                                                               g.fillRect (juce::Rectangle<float> ((float) x, 4.0f, 1.0f, 100.0f)); });
                      // The whole list goes over in one call, where the renderer gets 103 separate
                      // rectangles.
                      const auto laned = drawnOn (format, placement, clip, [&] (juce::Graphics& g)
                                                  { LanedColourFill::fillColumns (g, columns, 4.0f, 100.0f, colour); });
                      EXPECT_EQ (largestChannelDifference (byRenderer, laned), 0) << what; });
}
