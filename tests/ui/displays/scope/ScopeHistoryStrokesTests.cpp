#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/rig/ClipRegion.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/EachLaneWidth.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using ScopeHistoryStrokes::Stroke;

using ScopeScene::plot;
constexpr float traceWidth = 505.0f;
constexpr int points = 256;

/** A history as a voice leaves it: syllables of reduction with a sharp onset, silent stretches at the top edge, one
    entry at the bottom edge. */
std::array<float, points> voiceHistory (float shift = 0.0f)
{
    std::array<float, points> heights;
    for (int i = 0; i < points; ++i)
    {
        const auto syllables = std::max (0.0f, (float) std::sin (0.21 * i) * (float) std::sin (0.047 * i));
        heights[(size_t) i] = (float) plot.getY() + shift + (float) plot.getHeight() * 0.6f * syllables;
    }
    heights[131] = (float) plot.getBottom();
    return heights;
}

ScopeHistoryStrokes::Trace traceOf (const std::array<float, points>& heights)
{
    return { (float) plot.getX(), traceWidth, heights.data(), points };
}

/** The trace as the smooth path the renderer strokes. */
juce::Path pathOf (const std::array<float, points>& heights)
{
    std::vector<juce::Point<float>> at;
    for (int i = 0; i < points; ++i)
        at.push_back ({ (float) plot.getX() + traceWidth * (float) i / (float) (points - 1), heights[(size_t) i] });
    juce::Path path;
    ScopeDynamicsOverlay::addSmoothCurve (path, at.data(), points);
    return path;
}

const std::vector<Stroke> strokeSets[] = {
    { { 4.0f, juce::Colour (0x1fff6b35) }, { 1.6f, juce::Colour (0xd9ff6b35) } },
    { { 0.8f, HeaderLook::inkLight.withAlpha ((juce::uint8) 0x1a) } },
    { { 3.5f, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x1a) }, { 1.2f, HeaderLook::accentTeal.withAlpha ((juce::uint8) 0x8c) } },
};

/** How far our painting lies from the renderer's over the plot, on the pixels either inks over the background. */
struct Difference
{
    int inked = 0;
    double mean = 0.0;     ///< the mean colour distance
    double farShare = 0.0; ///< the share of pixels more than 24 apart
};

Difference differenceOver (const Painting& mine, const Painting& theirs, juce::Rectangle<float> within = plot.toFloat())
{
    double total = 0.0;
    int inked = 0, far = 0;
    const auto area = mine.pixelsOf (within.getIntersection (plot.toFloat()));
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto expected = theirs.image.getPixelAt (x, y);
            const auto distance = colourDistance (mine.image.getPixelAt (x, y), expected);
            if (colourDistance (expected, HeaderLook::screenInner) == 0 && distance == 0)
                continue;
            ++inked;
            total += distance;
            far += distance > 24 ? 1 : 0;
        }
    return { inked, inked > 0 ? total / inked : 0.0, inked > 0 ? (double) far / inked : 0.0 };
}

/** The renderer's own round strokes of the trace, stroke after stroke. */
Painting theRenderers (const std::array<float, points>& heights, const std::vector<Stroke>& strokes, float scale)
{
    return drawing (
        568, 250, [&] (juce::Graphics& g)
        {
            for (const auto& s : strokes)
            {
                g.setColour (s.colour);
                g.strokePath (pathOf (heights), { s.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
            } },
        HeaderLook::screenInner, scale);
}

Painting ours (const std::array<float, points>& heights, const std::vector<Stroke>& strokes, float scale, ScopeHistoryStrokes::Layer& layer)
{
    return drawing (
        568, 250, [&] (juce::Graphics& g)
        {
            layer.begin (g, plot);
            layer.stroke (traceOf (heights), strokes.data(), strokes.size());
            layer.end (g); },
        HeaderLook::screenInner, scale);
}
} // namespace

class ScopeHistoryStrokesLanes : public EachLaneWidth
{
};
INSTANTIATE_FOR_EACH_LANE_WIDTH (ScopeHistoryStrokesLanes);

TEST (ScopeHistoryStrokes, TheCurvePassesThroughTheSmoothPathsCubics)
{
    const auto heights = voiceHistory();
    const auto trace = traceOf (heights);
    int checked = 0;
    juce::Point<float> from;
    int segment = 0;
    const auto path = pathOf (heights);
    for (juce::Path::Iterator i (path); i.next(); ++segment)
    {
        if (i.elementType == juce::Path::Iterator::cubicTo && segment > 1 && segment < points - 1) // the end segments' x is not even
            for (const auto t : { 0.25f, 0.5f, 0.8f })
            {
                const auto s = 1.0f - t;
                const auto bezier = [&] (float p0, float p1, float p2, float p3)
                { return s * s * s * p0 + 3.0f * s * s * t * p1 + 3.0f * s * t * t * p2 + t * t * t * p3; };
                const auto x = bezier (from.x, i.x1, i.x2, i.x3), y = bezier (from.y, i.y1, i.y2, i.y3);
                EXPECT_NEAR (ScopeHistoryStrokes::heightAt (trace, x), y, 0.01f) << "segment " << segment << " t " << t;
                ++checked;
            }
        from = { i.x3, i.y3 };
        if (i.elementType == juce::Path::Iterator::startNewSubPath)
            from = { i.x1, i.y1 };
    }
    EXPECT_GT (checked, 700);
}

TEST (ScopeHistoryStrokes, ASamplerGivesTheCurvesHeightsInAnyOrder)
{
    // The sampler keeps the cubic of the segment it sampled last: column by column, from anywhere, backwards and
    // jumping about, each sample is what a fresh look at the curve gives, to the bit.
    const auto heights = voiceHistory();
    const auto trace = traceOf (heights);
    std::vector<float> xs;
    for (int column = 0; column <= 505; ++column)
        xs.push_back ((float) plot.getX() + (float) column);
    auto backwards = xs;
    std::reverse (backwards.begin(), backwards.end());
    std::vector<float> jumping;
    for (size_t i = 0; i < xs.size(); ++i)
        jumping.push_back (xs[(i * 97) % xs.size()] + 0.37f);
    for (const auto* order : { &xs, &backwards, &jumping })
    {
        ScopeHistoryStrokes::CurveSampler sampler (trace);
        for (const auto x : *order)
            ASSERT_EQ (sampler.heightAt (x), ScopeHistoryStrokes::CurveSampler (trace).heightAt (x)) << x;
    }
    // At the points the curve passes through them.
    ScopeHistoryStrokes::CurveSampler sampler (trace);
    for (int i = 0; i < points; i += 5)
        EXPECT_NEAR (sampler.heightAt (trace.left + traceWidth * (float) i / (float) (points - 1)), heights[(size_t) i], 0.01f) << i; // x lands a hair off the point, where the curve may be steep
}

TEST_P (ScopeHistoryStrokesLanes, LookAsTheRenderersRoundStrokesOfTheTraceDo)
{
    // The strokes measure coverage across the curve, the renderer the area: on steep flanks a narrow, strong stroke's
    // edge pixels differ most, and most at a scale like 0.65, where the strongest stroke's core is a pixel wide. Ink
    // lost at the edges of the parts the strokes are laid in shows as 8 to 12 levels apart at 0.65; there the layer,
    // on the area's own grid, is resampled onto the target's pixels where the area's corner falls between them, 13
    // levels apart on average and about an eighth of the pixels far off.
    struct Case
    {
        float scale;
        double mean, farShare; ///< how far our strokes may lie from the renderer's
    };
    const auto heights = voiceHistory();
    for (const auto& c : { Case { 1.0f, 4.0, 0.02 }, Case { 2.0f, 4.0, 0.02 }, Case { 1.5f, 4.0, 0.02 }, Case { 0.65f, 14.0, 0.15 } })
        for (const auto& strokes : strokeSets)
        {
            ScopeHistoryStrokes::Layer layer;
            const auto mine = ours (heights, strokes, c.scale, layer);
            const auto difference = differenceOver (mine, theRenderers (heights, strokes, c.scale));
            ASSERT_GT (difference.inked, 500);
            EXPECT_LT (difference.mean, c.mean) << "scale " << c.scale << ", over the pixels either inks";
            EXPECT_LT (difference.farShare, c.farShare) << "scale " << c.scale;
            EXPECT_TRUE (nothingOutside (mine, plot.toFloat()));
        }
}

TEST_P (ScopeHistoryStrokesLanes, WhereTheCurveRunsAlongTheAreasEdgeOrEndsTheStrokesLookAsTheRenderersDo)
{
    // Where the curve runs along the area's edge (half of its strokes outside) or ends in its round cap, the picture
    // there (not only over the whole trace) is the renderer's, within the whole-trace tolerances.
    const auto level = [] (float y)
    {
        std::array<float, points> heights;
        heights.fill (y);
        return heights;
    };
    const auto top = (float) plot.getY(), bottom = (float) plot.getBottom(), middle = (float) plot.getCentreY();
    const auto xOf = [] (int i)
    { return (float) plot.getX() + traceWidth * (float) i / (float) (points - 1); };
    std::array<float, points> ramp, cliff;
    for (int i = 0; i < points; ++i)
    {
        ramp[(size_t) i] = top + 20.0f + 0.5f * (float) i;
        cliff[(size_t) i] = std::clamp (middle + 12.0f * (float) (i - points / 2), top + 10.0f, bottom - 10.0f);
    }
    struct Case
    {
        const char* name;
        std::array<float, points> heights;
        juce::Rectangle<float> around; ///< where the place lies
    };
    const Case cases[] = {
        { "level along the top edge", level (top), plot.toFloat() },
        { "level along the bottom edge", level (bottom), plot.toFloat() },
        { "level half a pixel off a row's edge", level (middle + 0.5f), plot.toFloat() },
        { "the trace's right end", ramp, { xOf (points - 1) - 8.0f, top, 16.0f, bottom - top } },
        // Across a near-upright flank a pixel columns away lies nearest a segment of the flank, not its neighbours.
        { "a steep flank", cliff, { xOf (points / 2 - 3) - 4.0f, middle - 30.0f, xOf (points / 2 + 3) - xOf (points / 2 - 3) + 8.0f, 60.0f } },
    };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& strokes : strokeSets)
            for (const auto& c : cases)
            {
                ScopeHistoryStrokes::Layer layer;
                const auto difference = differenceOver (ours (c.heights, strokes, scale, layer), theRenderers (c.heights, strokes, scale), c.around);
                ASSERT_GT (difference.inked, 8) << c.name;
                EXPECT_LT (difference.mean, 4.0) << c.name << ", scale " << scale << ", strokes " << strokes.size() << " " << strokes[0].width;
                EXPECT_LT (difference.farShare, 0.02) << c.name << ", scale " << scale << ", strokes " << strokes.size() << " " << strokes[0].width;
            }
}

TEST_P (ScopeHistoryStrokesLanes, AreasLookAsTheRenderersGradientFillOfTheClosedTraceDoes)
{
    using ScopeHistoryStrokes::Edge;
    const auto heights = voiceHistory();
    const auto plotArea = plot.toFloat();
    struct Case
    {
        Edge edge;
        juce::Colour atTop, atBottom;
    };
    // The dynamics layer's two areas, made stronger so that a wrong coverage or shade shows.
    const Case cases[] = { { Edge::top, juce::Colour (0x20ff6b35), juce::Colour (0xccff6b35) },
                           { Edge::bottom, HeaderLook::inkLight.withAlpha ((juce::uint8) 0xd0), HeaderLook::inkLight.withAlpha ((juce::uint8) 0x40) } };
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
        for (const auto& c : cases)
        {
            ScopeHistoryStrokes::Layer layer;
            const auto mine = drawing (
                568, 250, [&] (juce::Graphics& g)
                {
                    layer.begin (g, plot);
                    layer.fill (traceOf (heights), c.edge, c.atTop, c.atBottom);
                    layer.end (g); },
                HeaderLook::screenInner, scale);
            const auto theirs = drawing (
                568, 250, [&] (juce::Graphics& g)
                {
                    auto area = pathOf (heights);
                    const auto edgeY = c.edge == Edge::top ? plotArea.getY() : plotArea.getBottom();
                    area.lineTo ((float) plot.getX() + traceWidth, edgeY);
                    area.lineTo ((float) plot.getX(), edgeY);
                    area.closeSubPath();
                    g.setGradientFill (juce::ColourGradient::vertical (c.atTop, plotArea.getY(), c.atBottom, plotArea.getBottom()));
                    g.fillPath (area); },
                HeaderLook::screenInner, scale);
            const auto difference = differenceOver (mine, theirs);
            ASSERT_GT (difference.inked, 5000);
            EXPECT_LT (difference.mean, 2.0) << "scale " << scale << ", over the pixels either inks";
            EXPECT_LT (difference.farShare, 0.005) << "scale " << scale;
            EXPECT_TRUE (nothingOutside (mine, plotArea));
        }
}

TEST_P (ScopeHistoryStrokesLanes, AFrameShowsItsOwnTracesAloneWhateverTheFrameBeforeDrew)
{
    const auto trace = voiceHistory(), elsewhere = voiceHistory (-30.0f);
    for (const auto scale : { 1.0f, 1.5f })
    {
        ScopeHistoryStrokes::Layer kept;
        ours (trace, strokeSets[0], scale, kept);
        drawing (
            568, 250, [&] (juce::Graphics& g)
            {
                kept.begin (g, plot);
                kept.fill (traceOf (trace), ScopeHistoryStrokes::Edge::bottom, juce::Colours::white, juce::Colours::white);
                kept.end (g); },
            {}, scale);
        ScopeHistoryStrokes::Layer fresh;
        EXPECT_TRUE (samePixels (ours (elsewhere, strokeSets[0], scale, kept).image, ours (elsewhere, strokeSets[0], scale, fresh).image)) << "scale " << scale;
    }
}

TEST (ScopeHistoryStrokes, NothingForATraceOfFewerThanTwoPointsOrAnEmptyArea)
{
    const auto heights = voiceHistory();
    ScopeHistoryStrokes::Layer layer;
    for (const auto& [area, count] : { std::pair { plot, 1 }, std::pair { plot, 0 }, std::pair { juce::Rectangle<int>(), points } })
        EXPECT_TRUE (isBlank (drawing (568, 250, [&] (juce::Graphics& g)
                                       {
                                           layer.begin (g, area);
                                           layer.stroke ({ (float) plot.getX(), traceWidth, heights.data(), count }, strokeSets[0].data(), strokeSets[0].size());
                                           layer.end (g); })));
}

TEST_P (ScopeHistoryStrokesLanes, APaintOfPartOfTheAreaLaysThereWhatAWholePaintLays)
{
    // A frame that repaints only parts of the plot (bands where the spectrum trace moved, short stretches of rows where
    // a history trace moved) pays only for those, and shows there what the whole paint shows; the next whole paint is
    // not disturbed by it. Columns the clip takes only in part go through the layer, which rounds a level or two
    // otherwise than laying them straight onto the target, as a whole paint does.
    const auto trace = voiceHistory();
    juce::RectangleList<int> band { { plot.getX() + 200, plot.getY(), 48, plot.getHeight() } };
    juce::RectangleList<int> pieces;
    for (const auto& piece : { juce::Rectangle<int> (plot.getX() + 20, plot.getY() + 30, 60, 6), juce::Rectangle<int> (plot.getX() + 90, plot.getY() + 2, 30, 3),
                               juce::Rectangle<int> (plot.getX() + 130, plot.getY() + 60, 70, 40), juce::Rectangle<int> (plot.getX() + 300, plot.getBottom() - 8, 90, 8) })
        pieces.addWithoutMerging (piece);
    struct Case
    {
        juce::RectangleList<int> clip;
        int levels; ///< how far the part may lie from the whole paint
    };
    for (const auto& [clip, levels] : { Case { band, 0 }, Case { pieces, 2 } })
        for (const auto scale : { 1.0f, 1.5f })
        {
            const auto paint = [&] (ScopeHistoryStrokes::Layer& layer, const juce::RectangleList<int>* within)
            {
                return drawing (
                    568, 250, [&] (juce::Graphics& g)
                    {
                        if (within != nullptr)
                            g.reduceClipRegion (*within);
                        layer.begin (g, plot);
                        layer.fill (traceOf (trace), ScopeHistoryStrokes::Edge::top, juce::Colours::white.withAlpha (0.1f), juce::Colours::white.withAlpha (0.3f));
                        layer.stroke (traceOf (trace), strokeSets[0].data(), strokeSets[0].size());
                        layer.end (g); },
                    HeaderLook::screenInner, scale);
            };
            ScopeHistoryStrokes::Layer layer, fresh;
            const auto whole = paint (fresh, nullptr);
            const auto part = paint (layer, &clip);
            for (const auto& piece : clip)
            {
                const auto inPiece = part.pixelsOf (piece.toFloat());
                EXPECT_LE (largestChannelDifference (part.image.getClippedImage (inPiece), whole.image.getClippedImage (inPiece)), levels) << "scale " << scale << ", " << piece.toString();
            }
            EXPECT_TRUE (samePixels (paint (layer, nullptr).image, whole.image)) << "scale " << scale << ": a whole paint after a part";
        }
}

TEST_P (ScopeHistoryStrokesLanes, AreasLaidStraightOntoTheTargetLeaveWhatTheLayerLeaves)
{
    // The dynamics layer's order: an area, its trace's stroke, the second area over the stroke, its strokes. Under a
    // clip of rectangles the areas' rows where nothing was laid yet go straight onto the target; under a path's clip
    // (the same rectangle) everything goes through the layer. The two differ by a level of rounding at most.
    using ScopeHistoryStrokes::Edge;
    const auto lower = voiceHistory (40.0f), upper = voiceHistory (-20.0f);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto paint = [&] (bool throughPath)
        {
            ScopeHistoryStrokes::Layer layer;
            return drawing (
                568, 250, [&] (juce::Graphics& g)
                {
                    if (throughPath)
                    {
                        juce::Path whole;
                        whole.addRectangle (plot.expanded (4));
                        g.reduceClipRegion (whole);
                    }
                    layer.begin (g, plot);
                    layer.fill (traceOf (lower), Edge::bottom, HeaderLook::inkLight.withAlpha ((juce::uint8) 0x90), HeaderLook::inkLight.withAlpha ((juce::uint8) 0x30));
                    layer.stroke (traceOf (lower), strokeSets[1].data(), strokeSets[1].size());
                    layer.fill (traceOf (upper), Edge::top, juce::Colour (0x20ff6b35), juce::Colour (0xccff6b35));
                    layer.stroke (traceOf (upper), strokeSets[0].data(), strokeSets[0].size());
                    layer.end (g); },
                HeaderLook::screenInner, scale);
        };
        const auto direct = paint (false), throughLayer = paint (true);
        int largest = 0, inked = 0;
        for (int y = 0; y < direct.image.getHeight(); ++y)
            for (int x = 0; x < direct.image.getWidth(); ++x)
            {
                const auto expected = throughLayer.image.getPixelAt (x, y);
                largest = std::max (largest, colourDistance (direct.image.getPixelAt (x, y), expected));
                inked += colourDistance (expected, HeaderLook::screenInner) > 0 ? 1 : 0;
            }
        EXPECT_GT (inked, 20000) << "scale " << scale;
        EXPECT_LE (largest, 2) << "scale " << scale;
    }
}

TEST_P (ScopeHistoryStrokesLanes, StrokesOfOtherColoursOrWidthsOnAKeptLayerLookAsOnAFreshOne)
{
    // The strokes' composites are kept between frames for the strokes they were worked out for: strokes that differ
    // in a colour or a width alone, drawn one after another on one layer, each look as on a layer of their own.
    const auto heights = voiceHistory();
    const std::vector<Stroke> variants[] = {
        strokeSets[0],
        { { 4.0f, juce::Colour (0x1fff6b35) }, { 1.6f, juce::Colour (0xd935a0ff) } },
        { { 4.0f, juce::Colour (0x1fff6b35) }, { 2.4f, juce::Colour (0xd9ff6b35) } },
    };
    ScopeHistoryStrokes::Layer kept;
    for (int round = 0; round < 2; ++round)
        for (const auto& strokes : variants)
        {
            ScopeHistoryStrokes::Layer fresh;
            EXPECT_TRUE (samePixels (ours (heights, strokes, 1.0f, kept).image, ours (heights, strokes, 1.0f, fresh).image)) << "round " << round;
        }
}

namespace
{
/** The dynamics layer's order over two traces that cross: an area, its trace's stroke, the second area over the
    stroke, its strokes; and the Clean view's, an area down from the top under its trace's two strokes. */
void drawDynamicsTraces (ScopeHistoryStrokes::Layer& layer, juce::Graphics& g, const std::array<float, points>& lower, const std::array<float, points>& upper)
{
    using ScopeHistoryStrokes::Edge;
    layer.begin (g, plot);
    layer.fill (traceOf (lower), Edge::bottom, HeaderLook::inkLight.withAlpha ((juce::uint8) 0x90), HeaderLook::inkLight.withAlpha ((juce::uint8) 0x30));
    layer.stroke (traceOf (lower), strokeSets[1].data(), strokeSets[1].size());
    layer.fill (traceOf (upper), Edge::top, juce::Colour (0x20ff6b35), juce::Colour (0xccff6b35));
    layer.stroke (traceOf (upper), strokeSets[0].data(), strokeSets[0].size());
    layer.end (g);
}

void drawCleanTrace (ScopeHistoryStrokes::Layer& layer, juce::Graphics& g, const std::array<float, points>& heights, const std::array<float, points>&)
{
    layer.begin (g, plot);
    layer.fill (traceOf (heights), ScopeHistoryStrokes::Edge::top, HeaderLook::accentTeal.withAlpha (0.05f), HeaderLook::accentTeal.withAlpha (0.4f));
    layer.stroke (traceOf (heights), strokeSets[2].data(), strokeSets[2].size());
    layer.end (g);
}
} // namespace

TEST_P (ScopeHistoryStrokesLanes, StrokesAndAreasLaidStraightOntoTheTargetLeaveWhatTheLayerLeavesWithinTwoLevels)
{
    // Under a clip of rectangles, the columns whose rows the clip takes whole are laid straight onto the target, the
    // rest (through a hole, or cut at a band's middle) into the layer; under a path of the same region every column
    // goes through the layer. Blending in the other order ((A over B) over T against A over (B over T)) rounds
    // differently by two levels of a channel at most; a trace's strokes still take their composite once per pixel where
    // its steep flanks lie within their reach of each other.
    const auto lower = voiceHistory (40.0f), upper = voiceHistory (-20.0f);
    juce::RectangleList<int> holed (plot.expanded (4));
    holed.subtract ({ plot.getX() + 203, plot.getY() + 30, 57, 60 });
    struct Case
    {
        const char* name;
        juce::RectangleList<int> clip;
    };
    const Case cases[] = {
        { "the whole area", juce::RectangleList<int> (plot.expanded (4)) },
        { "a hole in the middle", holed },
        { "a part cutting bands of columns, the area's ends left out", juce::RectangleList<int> ({ plot.getX() + 101, plot.getY() - 2, 150, plot.getHeight() + 4 }) },
    };
    using Draw = void (*) (ScopeHistoryStrokes::Layer&, juce::Graphics&, const std::array<float, points>&, const std::array<float, points>&);
    const std::pair<const char*, Draw> scenes[] = { { "dynamics", drawDynamicsTraces }, { "clean", drawCleanTrace } };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
            for (const auto& [scene, draw] : scenes)
            {
                const auto paint = [&, draw = draw] (bool throughPath)
                {
                    ScopeHistoryStrokes::Layer layer;
                    return drawing (
                        568, 250, [&] (juce::Graphics& g)
                        {
                            reduceClipTo (g, c.clip, throughPath);
                            draw (layer, g, lower, upper); },
                        HeaderLook::screenInner, scale);
                };
                const auto direct = paint (false), throughLayer = paint (true);
                EXPECT_FALSE (isBlank (direct)) << c.name << ", " << scene << ", scale " << scale;
                EXPECT_LE (largestChannelDifference (direct.image, throughLayer.image), 2) << c.name << ", " << scene << ", scale " << scale;
            }
}
