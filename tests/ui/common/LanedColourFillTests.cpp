#include <gtest/gtest.h>

#include "ui/common/LanedColourFill.h"
#include "ui/rig/AgainstTheRenderer.h"
#include "ui/rig/ImageDifference.h"

#include <functional>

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
