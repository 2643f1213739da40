#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

/** The cases under which a drawing of our own is compared with the framework renderer's own drawing of the same
    thing: a 90 x 120 (logical) target over a part-alpha background, placed by a transform and clipped. */
namespace AgainstTheRenderer
{
struct Clip
{
    const char* what;
    std::function<void (juce::Graphics&)> clip;
};

struct Placement
{
    const char* what;
    juce::AffineTransform placement;
};

/** A clip of rectangles, kept apart as given (the renderer lays a clip's rectangles one by one). */
inline void clipToRectangles (juce::Graphics& g, std::initializer_list<juce::Rectangle<int>> rectangles)
{
    juce::RectangleList<int> list;
    for (const auto& r : rectangles)
        list.addWithoutMerging (r);
    g.getInternalContext().clipToRectangleList (list);
}

/** None; one rectangle whose bounds cut through what is drawn; rows and rectangles side by side, touching and apart,
    some a row high (two sets); a column every other pixel (more rectangles beside a shape than are looked at); a
    rounded outline; nothing at all. */
inline const std::vector<Clip>& clips()
{
    static const std::vector<Clip> all {
        { "none", [] (juce::Graphics&) {} },
        { "one rectangle within the target, its bounds cutting through", [] (juce::Graphics& g)
          { g.reduceClipRegion (juce::Rectangle<int> (7, 15, 63, 96)); } },
        { "rows and rectangles side by side, some a row high", [] (juce::Graphics& g)
          { clipToRectangles (g, { { 0, 0, 90, 3 }, { 0, 9, 90, 1 }, { 10, 11, 30, 1 }, { 40, 11, 20, 1 }, { 30, 40, 12, 30 }, { 42, 40, 40, 30 }, { 0, 80, 90, 2 }, { 0, 100, 90, 20 } }); } },
        { "rows and rectangles side by side, touching and apart, some a row high", [] (juce::Graphics& g)
          { clipToRectangles (g, { { 0, 0, 90, 3 }, { 0, 19, 90, 1 }, { 10, 21, 30, 1 }, { 40, 21, 20, 1 }, { 30, 40, 12, 30 }, { 42, 40, 40, 30 }, { 0, 75, 25, 12 }, { 28, 75, 20, 12 }, { 0, 100, 64, 20 } }); } },
        { "a column every other pixel", [] (juce::Graphics& g)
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
    return all;
}

/** Scale 1 shifted, scale 2, 0.65, 1.5 shifted by a fraction, and turned. */
inline const std::vector<Placement>& placements()
{
    static const std::vector<Placement> all {
        { "scale 1, shifted", juce::AffineTransform::translation (7.0f, 3.0f) },
        { "scale 2", juce::AffineTransform::scale (2.0f) },
        { "scale 0.65", juce::AffineTransform::scale (0.65f) },
        { "scale 1.5, shifted by a fraction", juce::AffineTransform::scale (1.5f).translated (0.3f, 0.6f) },
        { "turned", juce::AffineTransform::rotation (0.2f, 45.0f, 60.0f) },
    };
    return all;
}

/** Runs check (format, placement, clip, what) on an ARGB and an RGB target under every placement and clip, `what`
    naming the case. */
template <typename Check>
void forEveryCase (Check&& check)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& placement : placements())
            for (const auto& clip : clips())
                check (format, placement, clip, std::string (clip.what) + ", " + placement.what + (format == juce::Image::RGB ? ", RGB" : ", ARGB"));
}

/** The target (180 x 240 pixels: room for scale 2) with `draw` done on it under the placement and the clip. */
inline juce::Image drawnOn (juce::Image::PixelFormat format, const Placement& placement, const Clip& clip, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image target (format, 180, 240, true);
    juce::Graphics g (target);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80304050), 0.0f, 0.0f, juce::Colour (0xe0a07010), 180.0f, 40.0f, false));
    g.fillAll();
    g.addTransform (placement.placement);
    clip.clip (g);
    draw (g);
    return target;
}
} // namespace AgainstTheRenderer
