#include "ui/displays/scope/ScopeTraceStrokes.h"

#include "dsp/common/FloatLanes.h"
#include "platform/ProcessorFeatures.h"
#include "ui/common/WholePixels.h"
#include "ui/displays/scope/ScopeTraceMotion.h"
#include "ui/displays/scope/ScopeTraceSegment.h"
#include "ui/render/ClearedImage.h"
#include "ui/render/ImageBlit.h"
#include "ui/render/LayerGrid.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

namespace
{
struct Stroke
{
    float halfWidth;
    float alpha;
    bool ghost;    ///< measured from the point shifted back by the ghost's offset
    bool gradient; ///< the glow's teal-to-orange colour instead of the mode colour
};

constexpr Stroke strokes[] = {
    { 3.1f, 0.13f, false, true },
    { 3.3f, 0.18f * 0.62f, false, false },
    { 2.145f, 0.28f * 0.62f, false, false },
    { 0.825f, 0.62f, false, false },
    { 1.5f, (float) 0x59 / 255.0f, true, false },
};
constexpr float ghostDx = 0.6f, ghostDy = 0.4f;
constexpr float ghostHalfWidth = strokes[4].halfWidth;
static_assert (strokes[4].ghost);
constexpr int bandColumns = 8;                                ///< the width of the bands the layer is cleared and laid over the plot in
constexpr float infinite = std::numeric_limits<float>::max(); ///< the distance of a pixel no segment came near

using ScopeTraceSegment::measureColumn;
using ScopeTraceSegment::Segment;
#if CORVANE_TRACE_ROWS_AVX
using ScopeTraceSegment::selectInEights;
#endif
using WholePixels::ceilToInt;
using WholePixels::floorToInt;

/** An opaque colour's channels as floats. */
struct Rgb
{
    explicit Rgb (juce::Colour c) noexcept : r (c.getFloatRed()), g (c.getFloatGreen()), b (c.getFloatBlue()) {}
    float r, g, b;
};

/** Four pixels' colours as premultiplied floats, each laid over by a colour at its own alpha as one float would be. */
struct PremultipliedLanes
{
    FloatLanes4 a = FloatLanes4::all (0.0f), r = a, g = a, b = a;

    void layOver (const Rgb& c, FloatLanes4 alpha) noexcept
    {
        const auto keep = FloatLanes4::all (1.0f) - alpha;
        a = alpha + a * keep;
        r = alpha * FloatLanes4::all (c.r) + r * keep;
        g = alpha * FloatLanes4::all (c.g) + g * keep;
        b = alpha * FloatLanes4::all (c.b) + b * keep;
    }

    /** Stores the four pixels as the layer's words, each channel 255 times its value (at most 1) rounded to the
        nearest integer, halves to even, as juce::roundToInt rounds it; gives which of them have alpha above 0. */
    std::array<bool, 4> storeAsPixels (juce::uint32* words) const noexcept
    {
#if CORVANE_FLOAT_LANES_SSE2
        // The pixel's bytes lie in a little-endian word at their indices; converting a float to an integer rounds
        // as roundToInt does under the processor's default rounding.
        const auto channel = [] (FloatLanes4 v, int index)
        { return _mm_slli_epi32 (_mm_cvtps_epi32 (_mm_mul_ps (_mm_set1_ps (255.0f), _mm_min_ps (v.v, _mm_set1_ps (1.0f)))), 8 * index); };
        const auto word = _mm_or_si128 (_mm_or_si128 (channel (a, juce::PixelARGB::indexA), channel (r, juce::PixelARGB::indexR)),
                                        _mm_or_si128 (channel (g, juce::PixelARGB::indexG), channel (b, juce::PixelARGB::indexB)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (words), word);
        const auto inked = _mm_movemask_ps (_mm_cmpgt_ps (a.v, _mm_setzero_ps()));
        return { (inked & 1) != 0, (inked & 2) != 0, (inked & 4) != 0, (inked & 8) != 0 };
#else
        float lanes[4][4];
        for (auto [channel, v] : { std::pair { 0, a }, std::pair { 1, r }, std::pair { 2, g }, std::pair { 3, b } })
            v.storeTo (lanes[channel]);
        const auto byte = [] (float v)
        { return (juce::uint8) juce::roundToInt (255.0f * std::min (v, 1.0f)); };
        for (int i = 0; i < 4; ++i)
        {
            juce::PixelARGB pixel;
            pixel.setARGB (byte (lanes[0][i]), byte (lanes[1][i]), byte (lanes[2][i]), byte (lanes[3][i]));
            const auto word = pixel.getNativeARGB();
            std::memcpy (words + i, &word, sizeof (word));
        }
        return { lanes[0][0] > 0.0f, lanes[0][1] > 0.0f, lanes[0][2] > 0.0f, lanes[0][3] > 0.0f };
#endif
    }
};

#if CORVANE_TRACE_ROWS_AVX
/** 255 times each lane's value (at most 1), rounded as storeAsPixels rounds it. */
__attribute__ ((target ("avx"))) __m256i roundedChannel (__m256 v) noexcept
{
    return _mm256_cvtps_epi32 (_mm256_mul_ps (_mm256_set1_ps (255.0f), _mm256_min_ps (v, _mm256_set1_ps (1.0f))));
}

/** The five strokes laid over eight rows of a column at once, each lane working as a lane of PremultipliedLanes and
    storeAsPixels do; their distances are put back to `infinite`. Gives the eight pixels as the layer's words. */
__attribute__ ((target ("avx"))) void layEightRows (float* nearest, float* nearestGhost, float scale, const Rgb& glow, const Rgb& mode, juce::uint32* words) noexcept
{
    const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const auto distance = _mm256_sqrt_ps (_mm256_loadu_ps (nearest)), ghostDistance = _mm256_sqrt_ps (_mm256_loadu_ps (nearestGhost));
    _mm256_storeu_ps (nearest, _mm256_set1_ps (infinite));
    _mm256_storeu_ps (nearestGhost, _mm256_set1_ps (infinite));
    auto a = zero, r = zero, g = zero, b = zero;
    for (const auto& stroke : strokes)
    {
        auto cover = _mm256_add_ps (_mm256_sub_ps (_mm256_set1_ps (stroke.halfWidth * scale), stroke.ghost ? ghostDistance : distance), _mm256_set1_ps (0.5f));
        cover = selectInEights (_mm256_cmp_ps (cover, zero, _CMP_LT_OS), zero, selectInEights (_mm256_cmp_ps (one, cover, _CMP_LT_OS), one, cover));
        const auto alpha = _mm256_mul_ps (_mm256_set1_ps (stroke.alpha), cover);
        const auto keep = _mm256_sub_ps (one, alpha);
        const auto& c = stroke.gradient ? glow : mode;
        a = _mm256_add_ps (alpha, _mm256_mul_ps (a, keep));
        r = _mm256_add_ps (_mm256_mul_ps (alpha, _mm256_set1_ps (c.r)), _mm256_mul_ps (r, keep));
        g = _mm256_add_ps (_mm256_mul_ps (alpha, _mm256_set1_ps (c.g)), _mm256_mul_ps (g, keep));
        b = _mm256_add_ps (_mm256_mul_ps (alpha, _mm256_set1_ps (c.b)), _mm256_mul_ps (b, keep));
    }
    // The channels' integers come in eight lanes; they are shifted into place a half at a time (integer work on
    // eight lanes at once needs more than AVX).
    const __m256i channels[] { roundedChannel (a), roundedChannel (r), roundedChannel (g), roundedChannel (b) };
    const int indices[] { juce::PixelARGB::indexA, juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB };
    auto low = _mm_setzero_si128(), high = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i)
    {
        low = _mm_or_si128 (low, _mm_slli_epi32 (_mm256_castsi256_si128 (channels[i]), 8 * indices[i]));
        high = _mm_or_si128 (high, _mm_slli_epi32 (_mm256_extractf128_si256 (channels[i], 1), 8 * indices[i]));
    }
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (words), low);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (words + 4), high);
}
#endif

/** The layer's columns (from 0 to width - 1) whose pixels lie within reach of a span of x from lowX to highX. */
std::pair<int, int> columnsWithinReach (float lowX, float highX, float reach, int width) noexcept
{
    return { std::max (0, floorToInt (lowX - reach)), std::min (width - 1, ceilToInt (highX + reach)) };
}

/** Marks the columns to draw anew: every column when the layer shows another trace shape (a new size, colour or
    number of points), else the columns within reach of a point that moved, along both of its segments as they were
    and as they are now. */
void markRedrawnColumns (ScopeTraceStrokes::Scratch& scratch, const std::vector<juce::Point<float>>& points, bool everything, float reach, int width)
{
    auto& redraw = scratch.redraw;
    const auto& last = scratch.lastPoints;
    if (everything || last.size() != points.size())
    {
        redraw.assign ((size_t) width, 1);
        return;
    }
    redraw.assign ((size_t) width, 0);
    const auto lastAt = [&] (size_t k)
    { return last[k]; };
    const auto nowAt = [&] (size_t k)
    { return points[k]; };
    const auto markColumns = [&] (float lowX, float highX)
    {
        const auto [left, right] = columnsWithinReach (lowX, highX, reach, width);
        for (int column = left; column <= right; ++column)
            redraw[(size_t) column] = 1;
    };
    ScopeTraceMotion::forEachMovedSpan (points.size(), lastAt, nowAt, markColumns);
}

/** Clears the strokes the layer holds in the columns drawn anew: in runs of them at most a band wide, a row at a time
    over the rows any column of the run holds strokes in (beyond a column's own rows its pixels are clear already). */
void clearRedrawnColumns (ScopeTraceStrokes::Scratch& scratch, const juce::Image::BitmapData& pixels, int width, int height)
{
    for (int first = 0; first < width; ++first)
    {
        if (! scratch.redraw[(size_t) first])
            continue;
        auto top = height, bottom = -1, last = first;
        for (;; ++last)
        {
            top = std::min (top, std::exchange (scratch.laidTop[(size_t) last], height));
            bottom = std::max (bottom, std::exchange (scratch.laidBottom[(size_t) last], -1));
            if (last + 1 == width || ! scratch.redraw[(size_t) last + 1] || last + 1 - first == bandColumns)
                break;
        }
        clearRows (pixels, juce::Rectangle<int>::leftTopRightBottom (first, top, last + 1, bottom + 1));
        first = last;
    }
}

/** Collects the drawn area: bands of a few columns each with the rows the layer holds strokes in, in its pixels.
    Outside them the layer is clear. */
void collectDrawnBands (ScopeTraceStrokes::Scratch& scratch, int width)
{
    scratch.drawn.clear();
    juce::Rectangle<int> band;
    for (int column = 0; column < width; ++column)
    {
        const auto from = scratch.laidTop[(size_t) column], to = scratch.laidBottom[(size_t) column];
        if (from <= to)
            band = band.isEmpty() ? juce::Rectangle<int> (column, from, 1, to + 1 - from)
                                  : band.getUnion ({ column, from, 1, to + 1 - from });
        if (! band.isEmpty() && (column % bandColumns == bandColumns - 1 || column == width - 1))
            scratch.drawn.addWithoutMerging (std::exchange (band, {}));
    }
}

/** What a frame's measuring and laying of the columns drawn anew works with, in the layer's pixels. */
struct Frame
{
    ScopeTraceStrokes::Scratch& scratch;
    const juce::Image::BitmapData& pixels;
    int width, height, stride; ///< the layer's size, and the number of a column's cells
    float scale, reach, ghostReach;
    juce::Point<float> ghostOffset;
    juce::Colour accent;
};

/** Lays the five strokes over the rows from..to of a column from their measured distances (a column's cells), and
    puts the distances back to `infinite`. */
__attribute__ ((always_inline)) inline void layColumn (const Frame& frame, int column, int from, int to, const Rgb& mode, bool avx) noexcept
{
    const auto& pixels = frame.pixels;
    const auto height = frame.height, stride = frame.stride;
    const auto scale = frame.scale;
    const Rgb glow (frame.scratch.glow[(size_t) column]);
    // Four rows at a time; the last four stay in the column, over rows already laid or not measured (their
    // distances infinite: they lay nothing).
    float* const nearest = frame.scratch.nearest.data();
    float* const nearestGhost = frame.scratch.nearestGhost.data();
    for (int four = from; four <= to; four += 4)
    {
#if CORVANE_TRACE_ROWS_AVX
        if (avx && four + 4 <= to && four + 8 <= stride) // two whole fours, neither at the column's end
        {
            // The eight rows lie within the plot, and a column drawn anew is clear where it has not been laid
            // yet this frame: each pixel takes its word as it is, inked or not.
            juce::uint32 words[8];
            layEightRows (nearest + four, nearestGhost + four, scale, glow, mode, words);
            auto* pixel = pixels.getPixelPointer (column, four);
            for (int i = 0; i < 8; ++i, pixel += pixels.lineStride)
                std::memcpy (pixel, words + i, sizeof (juce::uint32));
            four += 4;
            continue;
        }
#endif
        const auto row = std::min (four, stride - 4);
        const auto distance = squareRoot (FloatLanes4::loadFrom (nearest + row));
        const auto ghostDistance = squareRoot (FloatLanes4::loadFrom (nearestGhost + row));
        FloatLanes4::all (infinite).storeTo (nearest + row);
        FloatLanes4::all (infinite).storeTo (nearestGhost + row);
        PremultipliedLanes pixel;
        for (const auto& stroke : strokes) // a stroke that does not cover a pixel lays nothing over it
        {
            auto cover = FloatLanes4::all (stroke.halfWidth * scale) - (stroke.ghost ? ghostDistance : distance) + FloatLanes4::all (0.5f);
            cover = select (cover < FloatLanes4::all (0.0f), FloatLanes4::all (0.0f), select (FloatLanes4::all (1.0f) < cover, FloatLanes4::all (1.0f), cover));
            pixel.layOver (stroke.gradient ? glow : mode, FloatLanes4::all (stroke.alpha) * cover);
        }
        juce::uint32 words[4];
        const auto inked = pixel.storeAsPixels (words);
        for (int i = 0; i < 4; ++i)
            if (inked[(size_t) i] && row + i < height)
                std::memcpy (pixels.getPixelPointer (column, row + i), words + i, sizeof (juce::uint32));
    }
}

/** Measures the pixels of the columns drawn anew and lays the strokes over them, a column at a time: its distances
    to every segment that reaches it are measured in one column's cells, which stay in the nearest cache, and laid
    at once (the one body of both builds below). */
__attribute__ ((always_inline)) inline void measureAndLayRedrawnColumns (const Frame& frame, bool avx) noexcept
{
    auto& scratch = frame.scratch;
    const auto& points = scratch.points;
    const auto width = frame.width, height = frame.height;
    const auto reach = frame.reach, ghostReach = frame.ghostReach;
    const auto ghostOffset = frame.ghostOffset;

    // Each segment measures the pixels within reach of it, column by column: the rows where the column crosses the
    // segment's reach (with room for the rounding of the measured distances). The ghost's distance is to the segment
    // shifted by the ghost's offset, over the same rows (its reach lies within the segment's), in the columns within
    // the ghost's reach. Columns kept from the last frame are left as they are.
    const auto measuredReach = reach + 1.0f / 16.0f;
    const auto measure = [&] (const ScopeTraceStrokes::ReachingSegment& s, int column, int& from, int& to)
    {
        const auto x = (float) column + 0.5f;
        auto [top, bottom] = s.within.rowsAt (x, height);
        if (top > bottom)
            return;
        if (const auto rows = (bottom - top + 4) / 4 * 4; rows <= height) // whole fours of rows, kept in the column
        {
            bottom = top + rows - 1;
            if (bottom >= height)
                std::tie (top, bottom) = std::pair (height - rows, height - 1);
        }
        from = std::min (from, top);
        to = std::max (to, bottom);
        const auto ghostGap = std::max ({ 0.0f, s.ghostLowX - x, x - s.ghostHighX });
        measureColumn (s.segment, ghostGap < ghostReach ? &s.ghost : nullptr, x, top, bottom, scratch.nearest.data(), scratch.nearestGhost.data(), avx);
    };

    // The trace's x rises, so the segments that reach a run of columns drawn anew follow one another, and those that
    // reach the next run start no earlier: a frame measures them alone, within the run's columns, and a column of
    // the run those of them that reach it, which follow one another too.
    const auto numSegments = points.size() < 2 ? size_t {} : points.size() - 1;
    const auto reachedColumns = [&] (size_t k)
    { return columnsWithinReach (std::min (points[k].x, points[k + 1].x), std::max (points[k].x, points[k + 1].x), reach, width); };
    const Rgb mode (frame.accent);
    auto& reaching = scratch.reaching;
    size_t firstReaching = 0;
    for (int first = 0; first < width; ++first)
    {
        if (! scratch.redraw[(size_t) first])
            continue;
        auto last = first;
        while (last + 1 < width && scratch.redraw[(size_t) last + 1])
            ++last;
        while (firstReaching < numSegments && reachedColumns (firstReaching).second < first)
            ++firstReaching;
        reaching.clear();
        for (auto k = firstReaching; k < numSegments; ++k)
        {
            const auto [left, right] = reachedColumns (k);
            if (left > last)
                break;
            const auto a = points[k], b = points[k + 1], ghostA = a + ghostOffset, ghostB = b + ghostOffset;
            const Segment segment (a, b);
            reaching.push_back ({ segment, Segment (ghostA, ghostB), ScopeTraceSegment::Reach (segment, measuredReach), std::min (ghostA.x, ghostB.x),
                                  std::max (ghostA.x, ghostB.x), std::max (left, first), std::min (right, last) });
        }
        size_t firstInReach = 0;
        for (int column = first; column <= last; ++column)
        {
            while (firstInReach < reaching.size() && reaching[firstInReach].toColumn < column)
                ++firstInReach;
            auto from = height, to = -1;
            for (auto k = firstInReach; k < reaching.size() && reaching[k].fromColumn <= column; ++k)
                if (column <= reaching[k].toColumn)
                    measure (reaching[k], column, from, to);
            if (from > to)
                continue;
            scratch.laidTop[(size_t) column] = from;
            scratch.laidBottom[(size_t) column] = to;
            layColumn (frame, column, from, to, mode, avx);
        }
        first = last;
    }
}

#if CORVANE_TRACE_ROWS_AVX
/** measureAndLayRedrawnColumns built for a processor with AVX as a whole: the rows' measuring and laying, eight at a
    time, work within it rather than as calls per segment's column (each saving and restoring the loop's registers). */
__attribute__ ((target ("avx"), flatten)) void measureAndLayRedrawnColumnsWithAvx (const Frame& frame) noexcept
{
    measureAndLayRedrawnColumns (frame, true);
}
#endif
} // namespace

namespace ScopeTraceStrokes
{
void draw (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<int> plot, juce::Colour accent, Scratch& scratch)
{
    if (trace.isEmpty() || plot.isEmpty())
        return;
    const auto grid = LayerGrid::of (g, plot);
    const auto scale = grid.scale;
    const auto width = grid.width, height = grid.height;
    auto& layer = scratch.layer;
    const bool newLayer = ! layer.isValid() || layer.getWidth() != width || layer.getHeight() != height;
    if (newLayer)
        layer = juce::Image (juce::Image::ARGB, width, height, true);

    auto& points = scratch.points;
    points.clear();
    for (juce::Path::Iterator i (trace); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ grid.toLayerX (i.x1), grid.toLayerY (i.y1) });
    scratch.reaching.reserve (points.size()); // at most a segment per point

    // A stroke covers nothing of a pixel whose centre lies half its width and half a pixel or more from the trace;
    // the ghost, narrower by more than its shift, reaches less far. Beyond the ghost's reach (with room for the
    // rounding of the measured distances) its distance lays nothing whatever it is, so it is measured only within.
    const auto reach = 3.3f * scale + 0.5f;
    const auto ghostReach = ghostHalfWidth * scale + 0.5f + 1.0f / 16.0f;
    const juce::Point<float> ghostOffset { ghostDx * scale, ghostDy * scale };
    const auto stride = std::max (4, height); // a column's cells: whole fours of them are laid at once, even on a plot under four rows
    if (newLayer || scratch.nearest.size() != (size_t) stride)
    {
        scratch.nearest.assign ((size_t) stride, infinite);
        scratch.nearestGhost.assign ((size_t) stride, infinite);
        scratch.laidTop.assign ((size_t) width, height);
        scratch.laidBottom.assign ((size_t) width, -1);
    }
    if (scratch.glow.size() != (size_t) width)
    {
        const auto glowLeft = HeaderLook::accentTeal.withSaturation (1.0f);
        const auto glowRight = HeaderLook::accentOrange.withSaturation (1.0f);
        scratch.glow.resize ((size_t) width);
        for (int column = 0; column < width; ++column)
            scratch.glow[(size_t) column] = glowLeft.interpolatedWith (glowRight, juce::jlimit (0.0f, 1.0f, ((float) column + 0.5f) / (float) width));
    }

    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readWrite);
    markRedrawnColumns (scratch, points, newLayer || accent != scratch.lastAccent || points.size() < 2, reach, width);
    clearRedrawnColumns (scratch, pixels, width, height);
    scratch.lastPoints.assign (points.begin(), points.end());
    scratch.lastAccent = accent;

    const Frame frame { scratch, pixels, width, height, stride, scale, reach, ghostReach, ghostOffset, accent };
#if CORVANE_TRACE_ROWS_AVX
    if (ProcessorFeatures::hasAvx())
        measureAndLayRedrawnColumnsWithAvx (frame);
    else
#endif
        measureAndLayRedrawnColumns (frame, false);

    collectDrawnBands (scratch, width);
    g.setOpacity (1.0f);
    layInkedImage (g, layer, grid.placement, scratch.drawn);
}
} // namespace ScopeTraceStrokes
