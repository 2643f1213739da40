/*
 * Paints one list of gradient fills twice, through JUCE's own Graphics calls and through
 * KeptGradientFill, and expects not one channel of one pixel to differ. Both passes run through
 * filled, which lays the same background, scale and clip, so that the way of filling is the one
 * thing that changes. The fills go in list order through the same free-standing call, so what
 * earlier fills left in the kept tables is part of what is tested. A second test turns the context
 * instead of scaling it.
 */
#include <gtest/gtest.h>

#include "ui/common/KeptGradientFill.h"
#include "ui/rig/ImageDifference.h"

#include <functional>
#include <vector>

namespace
{
/** A fill in a gradient: where, and in what. */
struct GradientFill
{
    juce::Rectangle<float> area;
    bool wholePixels; ///< filled as the area's nearest whole-pixel rectangle
    juce::ColourGradient gradient;
};

/** A 60 x 120 (logical) target over a part-alpha background, scaled and clipped, the fills laid in turn by `fill`. */
juce::Image filled (juce::Image::PixelFormat format, float scale, const std::function<void (juce::Graphics&)>& clip, const std::vector<GradientFill>& fills,
                    const std::function<void (juce::Graphics&, const GradientFill&)>& fill)
{
    juce::Image target (format, juce::roundToInt (60.0f * scale), juce::roundToInt (120.0f * scale), true);
    juce::Graphics g (target);
    // The background is laid before the scale and the clip are set, hence the end multiplied by
    // scale: it covers the whole target, and pixels outside the clip must keep it. Its alpha runs
    // from 0x80 to 0xe0, so on an ARGB target the blended alpha is compared as well as the blended
    // colour.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80304050), 0.0f, 0.0f, juce::Colour (0xe0a07010), 60.0f * scale, 0.0f, false));
    g.fillAll();
    g.addTransform (juce::AffineTransform::scale (scale));
    clip (g);
    for (const auto& f : fills)
        fill (g, f);
    return target;
}

// The colours are listed from the bottom up: the first sits at bottom, the last at top. Inner ones
// are spread over the lower half only, at i / (n - 1) * 0.5. With three colours from 4.3 to 116
// the middle one stands at 0.25, which is y = 116 - 0.25 * 111.7, about 88.1. The list must not be
// empty.
juce::ColourGradient vertical (std::initializer_list<juce::uint32> colours, float top, float bottom)
{
    const auto* c = colours.begin();
    juce::ColourGradient gradient (juce::Colour (c[0]), 30.0f, bottom, juce::Colour (c[colours.size() - 1]), 30.0f, top, false);
    for (size_t i = 1; i + 1 < colours.size(); ++i)
        gradient.addColour ((double) i / (double) (colours.size() - 1) * 0.5, juce::Colour (c[i]));
    return gradient;
}
} // namespace

TEST (KeptGradientFill, LaysWhatTheRendererLaysWhateverTheTablesKeptBefore)
{
    // Tall and short fills of colours that come back at other lengths (another number of table entries) and other
    // colours at the same length, more of them than are kept, then the first again; a fill across, one turned.
    std::vector<GradientFill> fills;
    const auto body = [] (float top, float bottom)
    { return vertical ({ 0xc5207060, 0xd330a080, 0xe640e0c0 }, top, bottom); };
    for (const auto& [top, whole] : { std::pair { 4.3f, true }, std::pair { 70.6f, false }, std::pair { 112.2f, true } })
        fills.push_back ({ { 20.0f, top, 3.7f, 116.0f - top }, whole, body (top, 116.0f) });
    // Thirteen fills of one length, 106.6, that differ only in the alpha of their top colour, so a
    // table found by its length without regard to its colours would show. From 24.8 to 25.8 each
    // covers two pixel columns in part at scale 1.
    for (juce::uint32 alpha = 13; alpha < 26; ++alpha)
        fills.push_back ({ { 24.8f, 9.4f, 1.0f, 106.6f }, false, vertical ({ 0x00ffffff, (alpha << 24) | 0xffffff }, 9.4f, 116.0f) });
    fills.push_back ({ { 10.0f, 30.0f, 5.6f, 4.2f }, false, vertical ({ 0x2040e0c0, 0x0040e0c0 }, 30.0f, 34.2f) });
    // Within one row, within one column, and both.
    fills.push_back ({ { 6.2f, 50.2f, 40.5f, 0.6f }, false, vertical ({ 0xf0e06020, 0x80208040 }, 50.2f, 50.8f) });
    // This one stays within a single column at scale 1, from 30.3 to 30.7; at scale 2 it runs from
    // 60.6 to 61.4 and straddles two, so the same fill also tests a split edge.
    fills.push_back ({ { 30.3f, 12.7f, 0.4f, 50.0f }, false, vertical ({ 0xf0e06020, 0x80208040 }, 12.7f, 62.7f) });
    fills.push_back ({ { 41.1f, 20.3f, 0.5f, 0.5f }, false, vertical ({ 0xf0e06020, 0x80208040 }, 20.3f, 20.8f) });
    fills.push_back ({ { 20.0f, 4.3f, 3.7f, 111.7f }, true, body (4.3f, 116.0f) });
    fills.push_back ({ { 2.5f, 50.0f, 55.0f, 20.0f }, false, { juce::Colour (0xff102030), 2.5f, 60.0f, juce::Colour (0x40f0e0d0), 57.5f, 60.0f, false } });
    fills.push_back ({ { 2.0f, 80.0f, 50.0f, 30.0f }, true, { juce::Colour (0xff102030), 2.0f, 80.0f, juce::Colour (0x40f0e0d0), 52.0f, 110.0f, false } });

    const struct
    {
        const char* what;
        std::function<void (juce::Graphics&)> clip;
    } clips[] = {
        { "none", [] (juce::Graphics&) {} },
        { "rectangles, some a row high", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              for (const auto& r : { juce::Rectangle<int> (0, 0, 60, 9), { 0, 10, 60, 1 }, { 21, 40, 3, 30 }, { 0, 71, 60, 1 }, { 10, 100, 40, 20 } })
                  list.add (r);
              g.reduceClipRegion (list);
          } },
        { "rectangles side by side, touching and apart", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              // addWithoutMerging keeps the first two as separate rectangles although they meet at
              // x = 22. The fills that start at x = 20 and are 3.7 wide run across that join, so a
              // column laid twice or left out there would show.
              for (const auto& r : { juce::Rectangle<int> (0, 8, 22, 40), { 22, 8, 38, 40 }, { 0, 48, 21, 30 }, { 24, 48, 4, 30 }, { 31, 48, 29, 30 } })
                  list.addWithoutMerging (r);
              g.reduceClipRegion (list);
          } },
        { "a rectangle every other row", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              for (int y = 0; y < 120; y += 2)
                  list.addWithoutMerging ({ 0, y, 60, 1 });
              g.reduceClipRegion (list);
          } },
        { "a rounded outline", [] (juce::Graphics& g)
          {
              juce::Path outline;
              outline.addRoundedRectangle (3.5f, 6.0f, 50.0f, 108.0f, 7.0f);
              g.reduceClipRegion (outline);
          } },
        { "nothing", [] (juce::Graphics& g)
          { g.reduceClipRegion (juce::Rectangle<int> (0, 0, 60, 120).withX (200)); } },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto scale : { 1.0f, 2.0f, 0.65f })
            for (const auto& clip : clips)
            {
                const auto byRenderer = filled (format, scale, clip.clip, fills, [] (juce::Graphics& g, const GradientFill& f)
                                                {
                                                    g.setGradientFill (f.gradient);
                                                    // toNearestInt rounds position and size before the
                                                    // scale applies: 4.3 and 111.7 become 4 and 112. The
                                                    // gradient keeps its unrounded ends, so the
                                                    // rectangle's height and the gradient's length need
                                                    // not agree.
                                                    if (f.wholePixels)
                                                        g.fillRect (f.area.toNearestInt());
                                                    else
                                                        g.fillRect (f.area); });
                const auto fromKeptTables = filled (format, scale, clip.clip, fills, [] (juce::Graphics& g, const GradientFill& f)
                                                    {
                                                        if (f.wholePixels)
                                                            KeptGradientFill::fillRect (g, f.area.toNearestInt(), f.gradient);
                                                        else
                                                            KeptGradientFill::fillRect (g, f.area, f.gradient); });
                EXPECT_EQ (largestChannelDifference (byRenderer, fromKeptTables), 0) << "clip " << clip.what << ", scale " << scale << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
            }
}

TEST (KeptGradientFill, FillsThroughAnyOtherContextAsTheGraphicsWould)
{
    // A turned context: the renderer fills the rectangle as a path.
    const auto gradient = vertical ({ 0xff204060, 0x80e0c0a0 }, 10.0f, 90.0f);
    // Both ways of filling pass through here, so they share the cleared target and the turn of 0.3
    // radians about its centre.
    const auto turned = [&] (const std::function<void (juce::Graphics&)>& fill)
    {
        juce::Image target (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::rotation (0.3f, 50.0f, 50.0f));
        fill (g);
        return target;
    };
    const auto byRenderer = turned ([&] (juce::Graphics& g)
                                    {
                                        g.setGradientFill (gradient);
                                        g.fillRect (juce::Rectangle<float> (20.0f, 10.0f, 30.5f, 80.0f)); });
    const auto fromKeptTables = turned ([&] (juce::Graphics& g)
                                        { KeptGradientFill::fillRect (g, juce::Rectangle<float> (20.0f, 10.0f, 30.5f, 80.0f), gradient); });
    EXPECT_EQ (largestChannelDifference (byRenderer, fromKeptTables), 0);
}
