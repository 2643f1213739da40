#include <gtest/gtest.h>

#include "ui/common/HorizontalLineFill.h"
#include "ui/rig/ImageDifference.h"

#include <functional>

namespace
{
using DrawLine = std::function<void (juce::Graphics&, float x0, float x1, float y, float thickness)>;

/** A 90 x 120 (logical) target over a part-alpha background, placed by a transform and clipped, the lines drawn in
    turn by `draw`. */
juce::Image drawnOn (juce::Image::PixelFormat format, const juce::AffineTransform& placement, const std::function<void (juce::Graphics&)>& clip, const DrawLine& draw)
{
    // Thin and thick, on whole pixels and off them, within a row and across many; ends on whole pixels, beyond the
    // clip's bounds on either side and beyond the target; drawn from right to left, without length and without
    // thickness; part-alpha, opaque and clear colours, and one line in a gradient.
    const struct
    {
        float x0, x1, y, thickness;
        juce::uint32 colour;
    } lines[] = {
        { 10.3f, 70.6f, 20.5f, 1.0f, 0x40e07040 },
        { 10.0f, 70.0f, 30.0f, 1.0f, 0x90ffffff },
        { 2.6f, 60.2f, 41.37f, 1.4f, 0xc0f09050 },
        { -8.0f, 86.4f, 52.8f, 3.2f, 0x38f09050 },
        { 20.1f, 41.9f, 62.25f, 6.0f, 0x1af09050 },
        { -3.0f, 95.5f, 80.6f, 12.0f, 0x0af09050 },
        { 30.7f, 31.2f, 90.1f, 2.0f, 0xff203040 },
        { 50.0f, 12.5f, 96.4f, 2.0f, 0x40000000 },
        { 40.0f, 40.0f, 100.0f, 4.0f, 0xffff0000 },
        { 10.0f, 60.0f, 103.0f, 0.0f, 0xffff0000 },
        { 5.5f, 84.5f, 108.7f, 0.4f, 0x00ffffff },
        { 60.2f, 130.0f, 113.5f, 5.0f, 0x60ff2000 },
        { 12.25f, 77.75f, 0.2f, 2.5f, 0x80a0a0ff },
    };
    juce::Image target (format, 180, 240, true);
    juce::Graphics g (target);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80304050), 0.0f, 0.0f, juce::Colour (0xe0a07010), 180.0f, 40.0f, false));
    g.fillAll();
    g.addTransform (placement);
    clip (g);
    for (const auto& line : lines)
    {
        g.setColour (juce::Colour (line.colour));
        draw (g, line.x0, line.x1, line.y, line.thickness);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0ff8000), 0.0f, 70.0f, juce::Colour (0x2000ff80), 90.0f, 70.0f, false));
    draw (g, 4.6f, 85.3f, 70.4f, 3.0f);
    return target;
}
} // namespace

TEST (HorizontalLineFill, DrawsWhatTheRendererDraws)
{
    const struct
    {
        const char* what;
        std::function<void (juce::Graphics&)> clip;
    } clips[] = {
        { "none", [] (juce::Graphics&) {} },
        { "one rectangle within the target, its bounds cutting through lines", [] (juce::Graphics& g)
          { g.reduceClipRegion (juce::Rectangle<int> (7, 15, 63, 96)); } },
        { "rows and rectangles side by side, touching and apart, some a row high", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              for (const auto& r : { juce::Rectangle<int> (0, 0, 90, 3), { 0, 19, 90, 1 }, { 10, 21, 30, 1 }, { 40, 21, 20, 1 }, { 30, 40, 12, 30 }, { 42, 40, 40, 30 }, { 0, 75, 25, 12 }, { 28, 75, 20, 12 }, { 0, 100, 64, 20 } })
                  list.addWithoutMerging (r);
              g.getInternalContext().clipToRectangleList (list);
          } },
        { "a column every other pixel (more rectangles beside a line than are looked at)", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              for (int x = 0; x < 90; x += 2)
                  list.addWithoutMerging ({ x, 0, 1, 120 });
              g.getInternalContext().clipToRectangleList (list);
          } },
        { "a rounded outline", [] (juce::Graphics& g)
          {
              juce::Path outline;
              outline.addRoundedRectangle (3.5f, 6.0f, 80.0f, 108.0f, 7.0f);
              g.reduceClipRegion (outline);
          } },
        { "nothing", [] (juce::Graphics& g)
          { g.reduceClipRegion (juce::Rectangle<int> (400, 0, 60, 120)); } },
    };
    const struct
    {
        const char* what;
        juce::AffineTransform placement;
    } placements[] = {
        { "scale 1, shifted", juce::AffineTransform::translation (7.0f, 3.0f) },
        { "scale 2", juce::AffineTransform::scale (2.0f) },
        { "scale 0.65", juce::AffineTransform::scale (0.65f) },
        { "scale 1.5, shifted by a fraction", juce::AffineTransform::scale (1.5f).translated (0.3f, 0.6f) },
        { "turned", juce::AffineTransform::rotation (0.2f, 45.0f, 60.0f) },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
        for (const auto& placement : placements)
            for (const auto& clip : clips)
            {
                const auto byRenderer = drawnOn (format, placement.placement, clip.clip, [] (juce::Graphics& g, float x0, float x1, float y, float thickness)
                                                 { g.drawLine (x0, y, x1, y, thickness); });
                const auto laid = drawnOn (format, placement.placement, clip.clip, [] (juce::Graphics& g, float x0, float x1, float y, float thickness)
                                           { HorizontalLineFill::drawLine (g, x0, x1, y, thickness); });
                EXPECT_EQ (largestChannelDifference (byRenderer, laid), 0) << clip.what << ", " << placement.what << ", format " << (int) format;
            }
}
