// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "realtime/support/AllocationCounter.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

TEST (ScopeHistoryStrokesAllocations, SteadyFramesDrawIntoTheLayerWithoutAllocating)
{
    // Under a clip with a hole and without: once the first frame has sized everything, measuring and laying the
    // strokes and areas into the layer allocates nothing (laying the layer over the target at the end is the
    // renderer's image fill, whose own tables it makes).
    using ScopeHistoryStrokes::Edge;
    using ScopeHistoryStrokes::Stroke;
    const juce::Rectangle<int> area { 20, 30, 528, 186 };
    std::array<float, 256> heights;
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = (float) area.getY() + 100.0f * std::abs (std::sin (0.21f * (float) i));
    const ScopeHistoryStrokes::Trace trace { (float) area.getX(), 505.0f, heights.data(), (int) heights.size() };
    const Stroke strokes[] = { { 4.0f, juce::Colour (0x1fff6b35) }, { 1.6f, juce::Colour (0xd9ff6b35) } };

    for (const auto scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, 600 * (int) scale, 250 * (int) scale, true, juce::SoftwareImageType());
        juce::Graphics whole (image), withHole (image);
        for (auto* g : { &whole, &withHole })
            g->addTransform (juce::AffineTransform::scale (scale));
        juce::RectangleList<int> holed (area);
        holed.subtract ({ area.getX() + 200, area.getY() + 30, 60, 60 });
        withHole.reduceClipRegion (holed);
        ScopeHistoryStrokes::Layer layer;
        std::size_t whileDrawing = 0;
        const auto frame = [&] (juce::Graphics& g, bool counted)
        {
            {
                std::optional<ScopedAllocationCount> allocations;
                if (counted)
                    allocations.emplace();
                layer.begin (g, area);
                layer.fill (trace, Edge::top, juce::Colour (0x08ff6b35), juce::Colour (0x33ff6b35));
                layer.stroke (trace, strokes, std::size (strokes));
                whileDrawing += allocations.has_value() ? allocations->count() : 0;
            }
            layer.end (g);
        };
        frame (whole, false);
        for (int i = 0; i < 10; ++i)
            frame (i % 2 == 0 ? withHole : whole, true);
        EXPECT_EQ (whileDrawing, 0u) << "scale " << scale;
    }
}

TEST (ScopeHistoryStrokesAllocations, StrokesLaidStraightOntoPixelsMakeNoLayerOfTheirOwn)
{
    // Every column goes straight onto the pixels, so the layer is never needed: the first frame sizes the distances
    // (an image's worth) and the per-column lists, and no second image's worth.
    using ScopeHistoryStrokes::Stroke;
    const juce::Rectangle<int> area { 0, 0, 1056, 372 };
    std::array<float, 256> heights;
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = 150.0f * std::abs (std::sin (0.21f * (float) i));
    const ScopeHistoryStrokes::Trace trace { 0.0f, 1000.0f, heights.data(), (int) heights.size() };
    const Stroke strokes[] = { { 4.0f, juce::Colour (0x1fff6b35) }, { 1.6f, juce::Colour (0xd9ff6b35) } };
    juce::Image pixels (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics onPixels (pixels);
    const auto grid = LayerGrid::of (onPixels, area);

    ScopeHistoryStrokes::Layer layer;
    ScopedAllocationCount allocations;
    layer.beginOnPixels (pixels, grid, 0, grid.width - 1);
    layer.fill (trace, ScopeHistoryStrokes::Edge::top, juce::Colour (0x08ff6b35), juce::Colour (0x33ff6b35));
    layer.stroke (trace, strokes, std::size (strokes));
    layer.endOnPixels();
    const auto imageBytes = (size_t) grid.width * (size_t) grid.height * sizeof (juce::PixelARGB);
    EXPECT_LT (allocations.bytes(), imageBytes * 3 / 2);
    // Above the curve the area's shade is faint (alpha 0x19 or so); across the curve the strokes' core is not.
    juce::uint8 acrossCurve = 0;
    for (auto row = juce::roundToInt (heights[128]) - 2; row <= juce::roundToInt (heights[128]) + 2; ++row)
        acrossCurve = std::max (acrossCurve, pixels.getPixelAt (juce::roundToInt (128.0f * 1000.0f / 255.0f), row).getAlpha());
    EXPECT_GT (acrossCurve, 0xa0) << "the strokes were laid";
}
