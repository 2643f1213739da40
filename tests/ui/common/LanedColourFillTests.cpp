#include <gtest/gtest.h>

#include "ui/common/LanedColourFill.h"
#include "ui/rig/ImageDifference.h"

#include <functional>
#include <vector>

namespace
{
/** A 90 x 120 (logical) target over a part-alpha background, placed by a transform and clipped, the colour fills laid
    in turn by `fill`. */
juce::Image laidOn (juce::Image::PixelFormat format, const juce::AffineTransform& placement, const std::function<void (juce::Graphics&)>& clip,
                    const std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& fill)
{
    // Wide and narrow, a pixel wide and less, a row high and less, on whole pixels and off them; part-alpha, opaque
    // and clear colours.
    const struct
    {
        juce::Rectangle<float> area;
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
    juce::Image target (format, 180, 240, true);
    juce::Graphics g (target);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80304050), 0.0f, 0.0f, juce::Colour (0xe0a07010), 180.0f, 40.0f, false));
    g.fillAll();
    g.addTransform (placement);
    clip (g);
    for (const auto& f : fills)
        fill (g, f.area, juce::Colour (f.colour));
    return target;
}
} // namespace

TEST (LanedColourFill, LaysWhatTheRendererLays)
{
    const struct
    {
        const char* what;
        std::function<void (juce::Graphics&)> clip;
    } clips[] = {
        { "none", [] (juce::Graphics&) {} },
        { "rows and rectangles side by side, some a row high", [] (juce::Graphics& g)
          {
              juce::RectangleList<int> list;
              for (const auto& r : { juce::Rectangle<int> (0, 0, 90, 3), { 0, 9, 90, 1 }, { 10, 11, 30, 1 }, { 40, 11, 20, 1 }, { 30, 40, 12, 30 }, { 42, 40, 40, 30 }, { 0, 80, 90, 2 }, { 0, 100, 90, 20 } })
                  list.addWithoutMerging (r);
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
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& placement : placements)
            for (const auto& clip : clips)
            {
                const auto byRenderer = laidOn (format, placement.placement, clip.clip, [] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
                                                {
                                                    g.setColour (colour);
                                                    g.fillRect (area); });
                const auto laned = laidOn (format, placement.placement, clip.clip, [] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
                                           { LanedColourFill::fillRect (g, area, colour); });
                EXPECT_EQ (largestChannelDifference (byRenderer, laned), 0) << clip.what << ", " << placement.what << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
            }
}
