#include "ui/displays/scope/ScopeHistoryStrokes.h"

#include "dsp/common/FloatLanes.h"
#include "platform/ProcessorFeatures.h"
#include "ui/common/WholePixels.h"
#include "ui/displays/scope/ScopeColumnCover.h"
#include "ui/displays/scope/ScopeTraceSegment.h"
#include "ui/render/ClearedImage.h"
#include "ui/render/ImageBlit.h"
#include "ui/render/PixelBlendLanes.h"
#include "ui/render/PixelRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
constexpr int bandColumns = 16; ///< the width of the bands of columns the layer is cleared and drawn in
constexpr int shareColumns = 4; ///< the width of the runs of columns an area shares whole rows over, a part of a band
constexpr float infinite = std::numeric_limits<float>::max();

constexpr int lanes = 4; ///< rows measured and laid at once

/** The first index from `from` on, below `count`, whose bit is set (or clear, where not `set`); count where none is. */
int firstFrom (const std::vector<juce::uint64>& bits, int from, int count, bool set) noexcept
{
    while (from < count)
    {
        const auto word = (size_t) (from >> 6);
        if (const auto above = (set ? bits[word] : ~bits[word]) >> (from & 63); above != 0)
            return std::min (count, from + __builtin_ctzll (above));
        from = (int) (word + 1) << 6;
    }
    return count;
}

/** Lays the colour over the pixel as the renderer blends; over a clear pixel that is the colour itself. */
inline void layWhole (juce::PixelARGB& pixel, juce::PixelARGB colour) noexcept
{
    if (colour.getNativeARGB() == 0)
        return;
    if (pixel.getNativeARGB() == 0)
        pixel = colour;
    else
        pixel.blend (colour);
}

/** Lays the colour over the pixel at that coverage (0..1) as the renderer blends. */
inline void layOn (juce::PixelARGB& pixel, juce::PixelARGB colour, float coverage) noexcept
{
    const auto level = juce::roundToInt (255.0f * coverage);
    if (level >= 255)
        layWhole (pixel, colour);
    else if (level > 0)
        pixel.blend (colour, (juce::uint32) level);
}

/** How much of a pixel at that distance from the curve a stroke of that half width covers: the overlap of the
    stroke's band with the pixel's width, both measured across the curve. */
float cover (float distance, float halfWidth) noexcept
{
    return std::max (0.0f, std::min (distance + halfWidth, 0.5f) - std::max (distance - halfWidth, -0.5f));
}

constexpr float stepsPerPixel = 128.0f; ///< the steps of distance from the curve at which the strokes' colours are found

/** Where a trace's segments measure distances: the reach of its widest stroke, the layer's rows, the cells per column,
    the columns the clip reaches and, per column, the rows from the first to the last its clip takes (none: all). */
struct Measuring
{
    float reach;
    int rows, cells, firstColumn, lastColumn;
    const juce::Range<int>* rowsClipped;
};

/** The pixels a segment measures: the columns whose centres lie within reach of its ends across, over its box grown by
    the reach in whole fours of rows, the last reaching past the box (or the column's rows, into cells no pixel reads).
    None where left > right. */
struct SegmentBox
{
    int left, right, top, bottom;
};

__attribute__ ((always_inline)) inline SegmentBox boxOf (juce::Point<float> a, juce::Point<float> b, const Measuring& m) noexcept
{
    const auto top = std::max (0, WholePixels::floorToInt (std::min (a.y, b.y) - m.reach));
    const auto reached = std::min (m.rows - 1, WholePixels::ceilToInt (std::max (a.y, b.y) + m.reach));
    if (top > reached)
        return { 0, -1, 0, -1 };
    const auto bottom = std::min (m.cells, top + (reached - top) / lanes * lanes + lanes) - 1;
    const auto left = std::max (m.firstColumn, WholePixels::floorToInt (a.x - m.reach - 0.5f) + 1);
    const auto right = std::min (m.lastColumn, WholePixels::ceilToInt (b.x + m.reach - 0.5f) - 1);
    // A box wholly outside the clip is not measured: none of its pixels would be seen.
    if (m.rowsClipped != nullptr)
    {
        auto seen = false;
        for (int column = left; column <= right && ! seen; ++column)
            seen = m.rowsClipped[column].intersects ({ top, bottom + 1 });
        if (! seen)
            return { 0, -1, 0, -1 };
    }
    return { left, right, top, bottom };
}

/** Widens the rows measured in each of the box's columns to the box's. */
inline void widenTouched (const SegmentBox& box, int* touchedTop, int* touchedBottom) noexcept
{
    for (int column = box.left; column <= box.right; ++column)
    {
        touchedTop[column] = std::min (touchedTop[column], box.top);
        touchedBottom[column] = std::max (touchedBottom[column], box.bottom);
    }
}

#if CORVANE_TRACE_ROWS_AVX
/** Lowers the distances of every segment's box between the vertices to the segment's, eight rows at a time, and widens
    the rows measured. */
__attribute__ ((target ("avx"))) void measureSegmentsInEights (const std::vector<juce::Point<float>>& vertices, const Measuring& m, float* nearest, int* touchedTop, int* touchedBottom) noexcept
{
    for (size_t k = 0; k + 1 < vertices.size(); ++k)
    {
        const auto box = boxOf (vertices[k], vertices[k + 1], m);
        if (box.left > box.right)
            continue;
        const ScopeTraceSegment::Segment segment (vertices[k], vertices[k + 1]);
        ScopeTraceSegment::measureColumnsInEights (segment, (float) box.left + 0.5f, box.right + 1 - box.left, box.top, box.bottom, nearest + (size_t) box.left * (size_t) m.cells,
                                                   (size_t) m.cells);
        widenTouched (box, touchedTop, touchedBottom);
    }
}
#endif

#if CORVANE_TRACE_ROWS_AVX && CORVANE_PIXEL_BLEND_WIDE_LANES
 #define CORVANE_HISTORY_ROWS_IN_EIGHTS 1
/** Eight colours laid over the eight pixels down a column from `pixel`, `lineStride` bytes apart, as layWhole lays
    them: only the rows of `inRows` are read and written. */
__attribute__ ((target ("avx2"), always_inline)) inline void blendDownColumn (__m256i colours, juce::uint8* pixel, int lineStride, __m256i inRows) noexcept
{
    const auto offsets = _mm256_mullo_epi32 (_mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32 (lineStride));
    const auto under = _mm256_mask_i32gather_epi32 (_mm256_setzero_si256(), reinterpret_cast<const int*> (pixel), offsets, inRows, 1);
    alignas (32) juce::uint32 laid[8];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (laid), PixelBlendLanes::overWide (colours, under, PixelBlendLanes::keepOfWide (colours)));
    if (_mm256_movemask_ps (_mm256_castsi256_ps (inRows)) == 0xff)
    {
        // A clear colour leaves its pixel as it was read, so all eight are written back in a row.
        for (int lane = 0; lane < 8; ++lane)
            std::memcpy (pixel + lane * lineStride, laid + lane, sizeof (juce::uint32));
        return;
    }
    const auto clear = _mm256_cmpeq_epi32 (colours, _mm256_setzero_si256());
    for (auto written = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_andnot_si256 (clear, inRows))); written != 0; written &= written - 1)
    {
        const auto lane = __builtin_ctz ((unsigned) written);
        std::memcpy (pixel + lane * lineStride, laid + lane, sizeof (juce::uint32));
    }
}

/** Eight rows of a column laid at once, from the one at `pixel`, `lineStride` bytes apart: each takes the composite at
    its step of distance from the curve (held at lastStep, where nothing is laid), worked out as the lanes of four work
    it out, blended as layWhole blends it; their distances are put back to `infinite`. Only the rows from..to - 1 are
    read and written. */
__attribute__ ((target ("avx2"), always_inline)) inline void layEightRows (float* distances, int lastStep, const juce::PixelARGB* composites, juce::uint8* pixel, int lineStride, int from, int to) noexcept
{
    const auto held = _mm256_set1_ps ((float) lastStep);
    const auto steps = _mm256_min_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_sqrt_ps (_mm256_loadu_ps (distances)), _mm256_set1_ps (stepsPerPixel)), _mm256_set1_ps (0.5f)), held);
    _mm256_storeu_ps (distances, _mm256_set1_ps (infinite));
    if (_mm256_movemask_ps (_mm256_cmp_ps (steps, held, _CMP_LT_OS)) == 0)
        return; // eight pixels beyond every stroke's reach
    const auto rows = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const auto inRows = _mm256_and_si256 (_mm256_cmpgt_epi32 (rows, _mm256_set1_epi32 (from - 1)), _mm256_cmpgt_epi32 (_mm256_set1_epi32 (to), rows));
    blendDownColumn (_mm256_i32gather_epi32 (reinterpret_cast<const int*> (composites), _mm256_cvttps_epi32 (steps), 4), pixel, lineStride, inRows);
}

/** The rows first..last of a column, eight at a time from first as layEightRows lays them, the last eight held within
    the column's `cells` distances and its `rows` pixels (from `pixels` on). */
__attribute__ ((target ("avx2"))) void layColumnInEights (float* distances, int first, int last, int rows, int cells, int lastStep, const juce::PixelARGB* composites, juce::uint8* pixels, int lineStride) noexcept
{
    for (int row = first; row <= last; row += 8)
    {
        const auto at = std::min (row, cells - 8);
        layEightRows (distances + at, lastStep, composites, pixels + at * lineStride, lineStride, std::max (0, row - at), std::min (8, rows - at));
    }
}

/** `count` rows of a column from the one at `pixel` wholly within an area, eight at a time: each takes its shade
    (from `shades` on) as layWhole lays it. */
__attribute__ ((target ("avx2"))) void layWholeRows (const juce::PixelARGB* shades, juce::uint8* pixel, int lineStride, int count) noexcept
{
    for (int row = 0; row < count; row += 8)
    {
        const auto inRows = PixelBlendLanes::firstLanes (std::min (8, count - row));
        const auto colours = _mm256_maskload_epi32 (reinterpret_cast<const int*> (shades + row), inRows);
        blendDownColumn (colours, pixel + row * lineStride, lineStride, inRows);
    }
}

/** The rows from..last of a column its area's curve crosses, eight at a time: each row's pixel takes its shade at
    `share` times its share on the area's side of the line (below it, or above it where not `below`), rounded and laid
    as layOn lays it. */
__attribute__ ((target ("avx2"))) void layCrossedRows (const ScopeColumnCover::Line& line, float share, bool below, const juce::PixelARGB* shades, juce::uint8* firstPixel, int lineStride, int from, int last) noexcept
{
    const auto rows = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    for (auto row = from; row <= last; row += 8)
    {
        const auto count = std::min (8, last + 1 - row);
        const auto inRows = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count), rows);
        const auto belowLine = line.sharesBelowInEight (row);
        const auto side = below ? belowLine : _mm256_sub_ps (_mm256_set1_ps (1.0f), belowLine);
        const auto levels = _mm256_cvtps_epi32 (_mm256_mul_ps (_mm256_set1_ps (255.0f), _mm256_mul_ps (_mm256_set1_ps (share), side)));
        // A whole pixel's colour is laid as it is, a part's scaled by its level first.
        const auto multipliers = _mm256_blendv_epi8 (levels, _mm256_set1_epi32 (256), _mm256_cmpgt_epi32 (levels, _mm256_set1_epi32 (254)));
        const auto colours = _mm256_maskload_epi32 (reinterpret_cast<const int*> (shades + row), inRows);
        const auto scaled = PixelBlendLanes::scaledWide (colours, _mm256_or_si256 (multipliers, _mm256_slli_epi32 (multipliers, 16)));
        // A row at level 0 is scaled to clear, and is left as it is.
        blendDownColumn (scaled, firstPixel + (row - from) * lineStride, lineStride, inRows);
    }
}
#else
 #define CORVANE_HISTORY_ROWS_IN_EIGHTS 0
#endif
} // namespace

namespace ScopeHistoryStrokes
{
float heightAt (const Trace& trace, float x) noexcept
{
    return CurveSampler (trace).heightAt (x);
}

CurveSampler::CurveSampler (const Trace& t) noexcept : trace (t), pointsPerX ((float) (t.count - 1) / t.width) {}

/** Segment j's Bezier points (p0, p1, p2, p3) as the smooth path places them: from point j to j + 1, the ends
    standing in for the points beyond them. */
static std::array<float, 4> bezierOf (const Trace& trace, int j) noexcept
{
    const auto n = trace.count;
    const auto* h = trace.heights;
    const auto at = [h, n] (int k)
    { return h[juce::jlimit (0, n - 1, k)]; };
    const auto p0 = at (j), p3 = at (j + 1);
    return { p0, p0 + (p3 - at (j - 1)) / 6.0f, p3 - (at (j + 2) - p0) / 6.0f, p3 };
}

juce::Range<float> heightsOfSegment (const Trace& trace, int j) noexcept
{
    const auto [p0, p1, p2, p3] = bezierOf (trace, j);
    return { std::min ({ p0, p1, p2, p3 }), std::max ({ p0, p1, p2, p3 }) };
}

void CurveSampler::keepSegment (int j) noexcept
{
    // The segment's Bezier points in the cubic's powers of t.
    const auto [p0, p1, p2, p3] = bezierOf (trace, j);
    segment = j;
    c0 = p0;
    c1 = 3.0f * (p1 - p0);
    c2 = 3.0f * (p2 - 2.0f * p1 + p0);
    c3 = p3 - p0 + 3.0f * (p1 - p2);
}

void Layer::begin (juce::Graphics& g, juce::Rectangle<int> newArea)
{
    const auto onGrid = LayerGrid::of (g, newArea);
    // The clip's columns, a pixel wider on each side for the rounding between the two densities.
    const auto clip = g.getClipBounds();
    start (onGrid, (int) std::floor (onGrid.toLayerX ((float) clip.getX())) - 1, (int) std::ceil (onGrid.toLayerX ((float) clip.getRight())), std::nullopt, true);
}

void Layer::beginOnPixels (const juce::Image& pixels, const LayerGrid& onGrid, int first, int last)
{
    jassert (pixels.getBounds().contains (juce::Rectangle<int> (onGrid.width, onGrid.height)));
    pixelsClip.clear();
    pixelsClip.add (juce::Rectangle<int>::leftTopRightBottom (first, 0, last + 1, onGrid.height).getIntersection (pixels.getBounds()));
    start (onGrid, first, last, PixelTarget { pixels, {}, &pixelsClip }, false);
}

void Layer::start (const LayerGrid& onGrid, int first, int last, std::optional<PixelTarget> target, bool throughContext)
{
    grid = onGrid;
    const auto width = grid.width, height = grid.height;
    firstColumn = std::max (0, first);
    lastColumn = std::min (width - 1, last);
    if (width != layerColumns || height != layerRows)
    {
        layerColumns = width;
        layerRows = height;
        image = {};
        stride = (height + lanes - 1) / lanes * lanes;
        nearest.assign ((size_t) width * (size_t) stride, infinite);
        touchedTop.assign ((size_t) width, height);
        touchedBottom.assign ((size_t) width, -1);
        vertices.reserve ((size_t) width + 2);
        bands.assign ((size_t) (width + bandColumns - 1) / bandColumns, {});
        drawn.ensureStorageAllocated ((int) bands.size());
        sharedRows.resize ((size_t) (width + shareColumns - 1) / shareColumns);
        rowEvents.reserve (2 * sharedRows.size());
        sharing.resize ((sharedRows.size() + 63) / 64);
        runs.reserve (sharedRows.size());
        columnsCrossed.resize ((size_t) width);
        shades.resize ((size_t) height);
        rowsInClip.resize ((size_t) width);
        rowsClipped.resize ((size_t) width);
    }
    if (image.isValid())
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (auto& band : bands)
            clearRows (pixels, std::exchange (band, {}));
    }

    // The columns laid straight onto the target: those whose rows its clip's rectangles (which do not overlap, and lie
    // within the target's image) take whole.
    std::fill (rowsInClip.begin(), rowsInClip.end(), 0);
    direct = std::move (target);
    if (direct.has_value())
    {
        const juce::Image::BitmapData targetPixels (direct->image, juce::Image::BitmapData::readWrite);
        targetCanvas = { targetPixels.data, targetPixels.lineStride };
        const juce::Rectangle<int> onTarget (direct->origin.x, direct->origin.y, width, height);
        std::fill (rowsClipped.begin(), rowsClipped.end(), juce::Range<int>());
        for (const auto& clipArea : *direct->clip)
        {
            const auto taken = clipArea.getIntersection (onTarget) - onTarget.getPosition();
            const juce::Range<int> rows (taken.getY(), taken.getBottom());
            for (int x = taken.getX(); x < taken.getRight(); ++x)
            {
                rowsInClip[(size_t) x] += taken.getHeight();
                auto& clipped = rowsClipped[(size_t) x];
                clipped = clipped.isEmpty() ? rows : clipped.getUnionWith (rows);
            }
        }
        const juce::Range<int> allRows (0, height);
        clipTakesAll = firstColumn > lastColumn
                       || std::all_of (rowsClipped.begin() + firstColumn, rowsClipped.begin() + lastColumn + 1, [&] (juce::Range<int> rows)
                                       { return rows == allRows; });
    }

    // Through a context, any later frame's clip may send columns into the layer, so it is made with the scratch; laid
    // straight onto pixels that hold the grid, every column goes onto them and it is never needed.
    if (! image.isValid() && throughContext)
        image = juce::Image (juce::Image::ARGB, width, height, true);
    layerCanvas = {};
    if (image.isValid())
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        layerCanvas = { pixels.data, pixels.lineStride };
    }
}

void Layer::stroke (const Trace& trace, const Stroke* strokes, size_t strokeCount)
{
    if (trace.count < 2 || trace.width <= 0.0f || grid.area.isEmpty() || strokeCount == 0)
        return;
    const auto width = layerColumns, height = layerRows;
    const auto toLayerY = [this] (float y)
    { return grid.toLayerY (y); };

    // The curve from its start through every column's centre to its end.
    const auto [from, to] = columnsOf (trace);
    CurveSampler curve (trace);
    vertices.clear();
    vertices.push_back ({ from, toLayerY (trace.heights[0]) });
    for (auto column = std::max (0, (int) std::floor (from + 0.5f)); column < width; ++column)
    {
        const auto centre = (float) column + 0.5f;
        if (centre <= from)
            continue;
        if (centre >= to)
            break;
        vertices.push_back ({ centre, toLayerY (curve.heightAt (grid.toLogicalX (centre))) });
    }
    vertices.push_back ({ to, toLayerY (trace.heights[trace.count - 1]) });

    auto widest = 0.0f;
    for (size_t i = 0; i < strokeCount; ++i)
        widest = std::max (widest, strokes[i].width);
    const auto reach = reachOf (widest, grid.scale);

    // Each segment measures the pixels of its box grown by the reach, column by column, four or eight rows at a time.
    const Measuring measuring { reach, height, stride, firstColumn, lastColumn, direct.has_value() && ! clipTakesAll ? rowsClipped.data() : nullptr };
#if CORVANE_TRACE_ROWS_AVX
    if (ProcessorFeatures::hasAvx())
        measureSegmentsInEights (vertices, measuring, nearest.data(), touchedTop.data(), touchedBottom.data());
    else
#endif
        for (size_t k = 0; k + 1 < vertices.size(); ++k)
        {
            const auto box = boxOf (vertices[k], vertices[k + 1], measuring);
            const ScopeTraceSegment::Segment segment (vertices[k], vertices[k + 1]);
            for (int column = box.left; column <= box.right; ++column)
                ScopeTraceSegment::measureColumn (segment, nullptr, (float) column + 0.5f, box.top, box.bottom, nearest.data() + (size_t) column * (size_t) stride, nullptr, false);
            widenTouched (box, touchedTop.data(), touchedBottom.data());
        }

    // Every measured pixel takes the strokes' composite at the step nearest its distance over what lies there, and its
    // distance is put back.
    const auto lastStep = (int) std::ceil (reach * stepsPerPixel);
    const auto& composites = compositesOf (strokes, strokeCount, lastStep);

    [[maybe_unused]] const auto eightRows = ProcessorFeatures::hasAvx2() && stride >= 8;
    for (int column = firstColumn; column <= lastColumn; ++column) // no segment measures beyond the clip's columns
    {
        auto& first = touchedTop[(size_t) column];
        auto& last = touchedBottom[(size_t) column];
        if (first > last)
            continue;
        if (! isDirect (column))
            markDrawn (column, first, std::min (last, height - 1));
        auto* distances = nearest.data() + (size_t) column * (size_t) stride;
        const auto [columnPixels, lineStride] = columnOf (column);
#if CORVANE_HISTORY_ROWS_IN_EIGHTS
        if (eightRows)
        {
            layColumnInEights (distances, first, last, height, stride, lastStep, composites.data(), columnPixels, lineStride);
            first = height;
            last = -1;
            continue;
        }
#endif
        for (int row = first; row <= last; row += lanes)
        {
            const auto at = std::min (row, stride - lanes);
            float steps[lanes];
            smaller (squareRoot (FloatLanes4::loadFrom (distances + at)) * FloatLanes4::all (stepsPerPixel) + FloatLanes4::all (0.5f), FloatLanes4::all ((float) lastStep))
                .storeTo (steps);
            FloatLanes4::all (infinite).storeTo (distances + at);
            if (std::min ({ steps[0], steps[1], steps[2], steps[3] }) >= (float) lastStep)
                continue; // four pixels beyond every stroke's reach
            const auto from = std::max (0, row - at), to = std::min (lanes, height - at);
            auto* pixel = columnPixels + (at + from) * lineStride;
            for (int lane = from; lane < to; ++lane, pixel += lineStride)
                layWhole (*reinterpret_cast<juce::PixelARGB*> (pixel), composites[(size_t) (int) steps[lane]]);
        }
        first = height;
        last = -1;
    }
}

void Layer::fill (const Trace& trace, Edge edge, juce::Colour atTop, juce::Colour atBottom)
{
    if (trace.count < 2 || trace.width <= 0.0f || grid.area.isEmpty())
        return;
    const auto height = layerRows;
    const auto [from, to] = columnsOf (trace);
    CurveSampler curve (trace);
    const auto heightAtLayerX = [&] (float x)
    { return grid.toLayerY (curve.heightAt (grid.toLogicalX (x))); };

    // The gradient's colour at each row's centre (from the area's top, where it lies within the layer's first row),
    // tweened as the renderer tweens its premultiplied colours.
    const auto top = atTop.getPixelARGB(), bottom = atBottom.getPixelARGB();
    for (int row = 0; row < height; ++row)
    {
        auto shade = top;
        const auto down = 256.0f * ((float) row + 0.5f - grid.phase.y) / ((float) grid.area.getHeight() * grid.scale);
        shade.tween (bottom, (juce::uint32) juce::jlimit (0, 256, juce::roundToInt (down)));
        shades[(size_t) row] = shade;
    }

    // Each column's rows wholly on the area's side of the curve and the rows the curve crosses, from the curve's
    // height at the column's edges.
    const auto first = std::max (firstColumn, (int) std::floor (from)), last = std::min (lastColumn, (int) std::ceil (to) - 1);
    if (first > last)
        return;
    auto leftY = heightAtLayerX (std::max (from, (float) first));
    for (int column = first; column <= last; ++column)
    {
        const auto left = std::max (from, (float) column), right = std::min (to, (float) column + 1.0f);
        const auto rightY = heightAtLayerX (right);
        const auto [highY, lowY] = std::minmax (leftY, rightY);
        const auto firstCrossed = juce::jlimit (0, height, (int) std::floor (highY));
        const auto lastCrossed = juce::jlimit (-1, height - 1, (int) std::ceil (lowY) - 1);
        columnsCrossed[(size_t) column] = { leftY, rightY, right - left, firstCrossed, lastCrossed };
        leftY = rightY;
    }
    const auto wholeOf = [&] (const Crossing& c)
    { return edge == Edge::bottom ? juce::Range<int> (c.lastCrossed + 1, height) : juce::Range<int> (0, c.firstCrossed); };

    // Where the target takes rows directly, the whole rows that every column of a run of a few shares, and where nothing
    // was laid into the layer in the run's band since begin, are laid straight onto the target a row at a time, within
    // its clip: the layer, laid over them afterwards, leaves the same picture, and the columns laid straight onto the
    // target meet them in the order they were drawn. The rest of a column goes where the column goes.
    for (size_t run = 0; run < sharedRows.size(); ++run)
    {
        const auto runFirst = (int) run * shareColumns, runLast = std::min (layerColumns, runFirst + shareColumns) - 1;
        const auto& laid = bands[(size_t) (runFirst / bandColumns)];
        auto shared = laid.isEmpty() ? juce::Range<int> (0, height) : edge == Edge::bottom ? juce::Range<int> (laid.getBottom(), height)
                                                                                           : juce::Range<int> (0, laid.getY());
        if (! direct.has_value() || runFirst < first || runLast > last)
            shared = {};
        for (auto column = runFirst; column <= runLast && ! shared.isEmpty(); ++column)
        {
            const auto& c = columnsCrossed[(size_t) column];
            shared = c.share >= 1.0f ? shared.getIntersectionWith (wholeOf (c)) : juce::Range<int>();
        }
        sharedRows[run] = shared;
    }

    [[maybe_unused]] const auto eightRows = ProcessorFeatures::hasAvx2();
    for (int column = first; column <= last; ++column)
    {
        const auto& c = columnsCrossed[(size_t) column];
        const auto shared = sharedRows[(size_t) (column / shareColumns)];
        const auto whole = wholeOf (c);
        const auto rest = shared.isEmpty() ? whole : edge == Edge::bottom ? whole.withEnd (shared.getStart())
                                                                          : whole.withStart (shared.getEnd());
        const auto drawnTop = edge == Edge::bottom ? c.firstCrossed : rest.getStart();
        const auto drawnBottom = edge == Edge::bottom ? rest.getEnd() - 1 : c.lastCrossed;
        if (drawnTop <= drawnBottom && ! isDirect (column))
            markDrawn (column, drawnTop, drawnBottom);
        const auto [columnPixels, lineStride] = columnOf (column);
        const auto lay = [&, columnPixels = columnPixels, lineStride = lineStride] (int row, float coverage)
        { layOn (*reinterpret_cast<juce::PixelARGB*> (columnPixels + row * lineStride), shades[(size_t) row], coverage); };
        if (c.share >= 1.0f)
        {
#if CORVANE_HISTORY_ROWS_IN_EIGHTS
            if (eightRows)
                layWholeRows (shades.data() + rest.getStart(), columnPixels + rest.getStart() * lineStride, lineStride, rest.getLength());
            else
#endif
            {
                auto* pixel = columnPixels + rest.getStart() * lineStride;
                for (int row = rest.getStart(); row < rest.getEnd(); ++row, pixel += lineStride)
                    layWhole (*reinterpret_cast<juce::PixelARGB*> (pixel), shades[(size_t) row]);
            }
        }
        else
            for (int row = rest.getStart(); row < rest.getEnd(); ++row)
                lay (row, c.share);
        const ScopeColumnCover::Line crossing (c.leftY, c.rightY);
#if CORVANE_HISTORY_ROWS_IN_EIGHTS
        if (eightRows && c.firstCrossed <= c.lastCrossed)
        {
            layCrossedRows (crossing, c.share, edge == Edge::bottom, shades.data(), columnPixels + c.firstCrossed * lineStride, lineStride, c.firstCrossed, c.lastCrossed);
            continue;
        }
#endif
        for (int row = c.firstCrossed; row <= c.lastCrossed; ++row)
        {
            const auto below = crossing.shareBelowIn (row);
            lay (row, c.share * (edge == Edge::bottom ? below : 1.0f - below));
        }
    }
    if (direct.has_value())
        layShared();
}

void Layer::layShared()
{
    // Row by row, the stretches of neighbouring runs of columns that share the row, within each of the clip's rectangles.
    const auto layRun = [&] (int row, int left, int right)
    {
        const auto y = direct->origin.y + row;
        for (const auto& clip : *direct->clip)
        {
            if (y < clip.getY() || y >= clip.getBottom())
                continue;
            const auto x0 = std::max (clip.getX(), direct->origin.x + left), x1 = std::min (clip.getRight(), direct->origin.x + right);
            if (x0 < x1)
                PixelRows::blendColourOver (targetCanvas.pixels + y * targetCanvas.lineStride + x0 * (int) sizeof (juce::PixelARGB), shades[(size_t) row], x1 - x0);
        }
    };
    // The stretches change only at the rows where a run's shared rows start or end: from each such row to the next,
    // the runs sharing the rows are those whose start was passed and whose end was not.
    rowEvents.clear();
    for (size_t run = 0; run < sharedRows.size(); ++run)
        if (const auto shared = sharedRows[run]; ! shared.isEmpty())
        {
            rowEvents.push_back ({ shared.getStart(), (int) run });
            rowEvents.push_back ({ shared.getEnd(), (int) run });
        }
    std::sort (rowEvents.begin(), rowEvents.end());
    std::fill (sharing.begin(), sharing.end(), 0);
    const auto columns = layerColumns;
    const auto count = (int) sharedRows.size();
    for (size_t event = 0; event < rowEvents.size();)
    {
        const auto from = rowEvents[event].first;
        for (; event < rowEvents.size() && rowEvents[event].first == from; ++event)
            sharing[(size_t) (rowEvents[event].second >> 6)] ^= juce::uint64 (1) << (rowEvents[event].second & 63);
        if (event == rowEvents.size())
            break;
        const auto to = rowEvents[event].first;
        runs.clear();
        for (auto first = firstFrom (sharing, 0, count, true); first < count;)
        {
            const auto end = firstFrom (sharing, first, count, false);
            runs.push_back ({ first * shareColumns, std::min (columns, end * shareColumns) });
            first = firstFrom (sharing, end, count, true);
        }
        for (auto row = from; row < to; ++row)
            for (const auto& run : runs)
                layRun (row, run.getStart(), run.getEnd());
    }
}

Layer::Canvas Layer::columnOf (int column) const noexcept
{
    if (isDirect (column))
        return { targetCanvas.pixels + direct->origin.y * targetCanvas.lineStride + (direct->origin.x + column) * (int) sizeof (juce::PixelARGB), targetCanvas.lineStride };
    return { layerCanvas.pixels + column * (int) sizeof (juce::PixelARGB), layerCanvas.lineStride };
}

const std::vector<juce::PixelARGB>& Layer::compositesOf (const Stroke* strokes, size_t count, int lastStep)
{
    const auto sameStrokes = [&] (const Look& look)
    {
        return look.scale == grid.scale && std::equal (look.strokes.begin(), look.strokes.end(), strokes, strokes + count, [] (const Stroke& a, const Stroke& b)
                                                       { return a.width == b.width && a.colour == b.colour; });
    };
    for (const auto& look : looks)
        if (sameStrokes (look))
            return look.composites;

    // What the strokes, laid in turn, leave on a clear pixel at each step of distance from the curve.
    auto& look = looks.size() < keptLooks ? looks.emplace_back() : looks[nextLook++ % keptLooks];
    look.strokes.assign (strokes, strokes + count);
    look.scale = grid.scale;
    look.composites.assign ((size_t) lastStep + 1, juce::PixelARGB (0, 0, 0, 0));
    for (size_t i = 0; i < count; ++i)
    {
        const auto colour = strokes[i].colour.getPixelARGB();
        const auto halfWidth = 0.5f * strokes[i].width * grid.scale;
        const auto reachedStep = std::min (lastStep, (int) std::ceil ((halfWidth + 0.5f) * stepsPerPixel));
        for (int step = 0; step <= reachedStep; ++step)
            layOn (look.composites[(size_t) step], colour, cover ((float) step / stepsPerPixel, halfWidth));
    }
    return look.composites;
}

std::pair<float, float> Layer::columnsOf (const Trace& trace) const noexcept
{
    return { grid.toLayerX (trace.left), grid.toLayerX (trace.left + trace.width) };
}

void Layer::markDrawn (int column, int top, int bottom)
{
    auto& band = bands[(size_t) (column / bandColumns)];
    if (band.isEmpty())
        band = { column, top, 1, bottom + 1 - top };
    else
        band = juce::Rectangle<int>::leftTopRightBottom (std::min (band.getX(), column), std::min (band.getY(), top), std::max (band.getRight(), column + 1),
                                                         std::max (band.getBottom(), bottom + 1));
}

void Layer::end (juce::Graphics& g)
{
    // Neighbouring bands are laid as one box while that adds little; outside the boxes the layer is clear.
    drawn.clear();
    const auto size = [] (juce::Rectangle<int> r)
    { return r.getWidth() * r.getHeight(); };
    juce::Rectangle<int> box;
    for (const auto& band : bands)
    {
        if (band.isEmpty())
            continue;
        if (box.isEmpty() || size (box.getUnion (band)) <= (size (box) + size (band)) * 5 / 4)
            box = box.isEmpty() ? band : box.getUnion (band);
        else
            drawn.add (std::exchange (box, band));
    }
    if (! box.isEmpty())
        drawn.add (box);
    layInkedImage (g, image, grid.placement, drawn);
    direct.reset();
}

} // namespace ScopeHistoryStrokes
