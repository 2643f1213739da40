#include <gtest/gtest.h>

#include "ui/common/HorizontalLineFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

#include <functional>

namespace
{
using DrawLine = std::function<void (juce::Graphics&, float x0, float x1, float y, float thickness)>;

/** The lines drawn in turn by `draw`. */
void drawLines (juce::Graphics& g, const DrawLine& draw)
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
    for (const auto& line : lines)
    {
        g.setColour (juce::Colour (line.colour));
        draw (g, line.x0, line.x1, line.y, line.thickness);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0ff8000), 0.0f, 70.0f, juce::Colour (0x2000ff80), 90.0f, 70.0f, false));
    draw (g, 4.6f, 85.3f, 70.4f, 3.0f);
}
} // namespace

TEST (HorizontalLineFill, DrawsWhatTheRendererDraws)
{
    using namespace AgainstTheRenderer;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
        for (const auto& placement : placements())
            for (const auto& clip : clips())
            {
                const auto byRenderer = drawnOn (format, placement, clip, [] (juce::Graphics& g)
                                                 { drawLines (g, [] (juce::Graphics& target, float x0, float x1, float y, float thickness)
                                                              { target.drawLine (x0, y, x1, y, thickness); }); });
                const auto laid = drawnOn (format, placement, clip, [] (juce::Graphics& g)
                                           { drawLines (g, [] (juce::Graphics& target, float x0, float x1, float y, float thickness)
                                                        { HorizontalLineFill::drawLine (target, x0, x1, y, thickness); }); });
                EXPECT_EQ (largestChannelDifference (byRenderer, laid), 0) << clip.what << ", " << placement.what << ", format " << (int) format;
            }
}
