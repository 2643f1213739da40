#include "ui/common/LanedColourFill.h"

#include "platform/ProcessorFeatures.h"
#include "ui/common/FractionalRectangleWithin.h"
#include "ui/common/PixelBlendLanes.h"
#include "ui/common/PixelRows.h"
#include "ui/common/SoftwareRendererState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

namespace
{
using ColourFillState = juce::RenderingHelpers::SoftwareRendererSavedState;

#if CORVANE_PIXEL_BLEND_LANES
/** A rectangle at most this wide is laid down its columns, four rows at a time (a column of a meter, a pixel at
    either side of it): across its rows, a row of a few pixels costs more than blending them. */
constexpr int widestLaidDown = 4;

/** Four pixels down each of `width` columns from `column`, in rows `stride` bytes apart, blended together under four
    sources (one a row), as PixelARGB::blend blends each; `keep` is PixelBlendLanes::keepOf (source). */
void blendFourRowsDown (juce::uint8* column, size_t stride, int width, __m128i source, __m128i keep) noexcept
{
    // Each pixel moves between its row and its lane alone (gathered through memory, the four would be read back as
    // one before the processor has them together).
    const auto load = [stride] (const juce::uint8* at, size_t row)
    {
        int pixel = 0;
        std::memcpy (&pixel, at + row * stride, sizeof (pixel));
        return _mm_cvtsi32_si128 (pixel);
    };
    const auto store = [stride] (juce::uint8* at, size_t row, __m128i lane)
    {
        const auto pixel = _mm_cvtsi128_si32 (lane);
        std::memcpy (at + row * stride, &pixel, sizeof (pixel));
    };
    for (int i = 0; i < width; ++i, column += sizeof (juce::uint32))
    {
        const auto beneath = _mm_unpacklo_epi64 (_mm_unpacklo_epi32 (load (column, 0), load (column, 1)), _mm_unpacklo_epi32 (load (column, 2), load (column, 3)));
        const auto laid = PixelBlendLanes::over (source, beneath, keep);
        store (column, 0, laid);
        store (column, 1, _mm_srli_si128 (laid, 4));
        store (column, 2, _mm_srli_si128 (laid, 8));
        store (column, 3, _mm_srli_si128 (laid, 12));
    }
}
#endif

/** The renderer's solid colour filler for ARGB pixels (EdgeTableFillers::SolidColour), its runs of pixels blended in
    vector lanes: each pixel is blended as PixelARGB::blend blends it. */
class LanedSolidColour
{
public:
    LanedSolidColour (const juce::Image::BitmapData& target, juce::PixelARGB colour) : destData (target), sourceColour (colour) {}

    void setEdgeTableYPos (int y) noexcept { linePixels = destData.getLinePointer (y); }

    forcedinline void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { pixelAt (x)->blend (sourceColour, (juce::uint32) alphaLevel); }
    forcedinline void handleEdgeTablePixelFull (int x) const noexcept { pixelAt (x)->blend (sourceColour); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        auto p = sourceColour;
        p.multiplyAlpha (alphaLevel);
        lay (pixelAt (x), p, width);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept { lay (pixelAt (x), sourceColour, width); }

    forcedinline void handleEdgeTableRectangle (int x, int y, int width, int height, int alphaLevel) noexcept
    {
        auto p = sourceColour;
        p.multiplyAlpha (alphaLevel);
        setEdgeTableYPos (y);
        auto* row = reinterpret_cast<juce::uint8*> (pixelAt (x));
#if CORVANE_PIXEL_BLEND_LANES
        if (width <= widestLaidDown)
        {
            const auto source = _mm_set1_epi32 ((int) p.getNativeARGB());
            for (; height >= 4; height -= 4, row += 4 * destData.lineStride)
                blendFourRowsDown (row, (size_t) destData.lineStride, width, source, PixelBlendLanes::keepOf (source));
        }
#endif
#if CORVANE_PIXEL_BLEND_WIDE_LANES
        if (width > 1 && p.getAlpha() < 0xff && ProcessorFeatures::hasAvx2())
        {
            layRowsInWideLanes (row, destData.lineStride, height, p, width);
            return;
        }
#endif
        for (; --height >= 0; row += destData.lineStride)
            lay (reinterpret_cast<juce::PixelARGB*> (row), p, width);
    }

    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept { handleEdgeTableRectangle (x, y, width, height, 255); }

    void setColour (juce::PixelARGB colour) noexcept { sourceColour = colour; }

    /** A run at a level as PixelARGB::blend (colour, level) lays each pixel: every channel of the colour scaled by
        the level over 256 (where handleEdgeTableLine takes the level as one more). */
    void handleEdgeTableLineScaled (int x, int width, int alphaLevel) const noexcept
    {
        const auto level = (juce::uint32) alphaLevel;
        const auto scaled = [level] (juce::uint8 channel)
        { return (juce::uint8) ((channel * level) >> 8); };
        const juce::PixelARGB p (scaled (sourceColour.getAlpha()), scaled (sourceColour.getRed()), scaled (sourceColour.getGreen()),
                                 scaled (sourceColour.getBlue()));
        lay (pixelAt (x), p, width);
    }

private:
    juce::PixelARGB* pixelAt (int x) const noexcept { return reinterpret_cast<juce::PixelARGB*> (linePixels + x * destData.pixelStride); }

    /** An opaque colour replaces the pixels, any other is blended over them as PixelARGB::blend blends it: each of a
        pixel's channels scaled by 256 less the colour's alpha, shifted down a byte, added to the colour's, held at 255; in lanes,
        eight pixels at a time where the processor has AVX2, four otherwise, the last two or three of a run together. */
    static void lay (juce::PixelARGB* dest, juce::PixelARGB colour, int width) noexcept
    {
        if (colour.getAlpha() >= 0xff)
        {
            std::fill (dest, dest + width, colour);
            return;
        }
#if CORVANE_PIXEL_BLEND_WIDE_LANES
        if (width >= 8 && ProcessorFeatures::hasAvx2())
        {
            layRowsInWideLanes (reinterpret_cast<juce::uint8*> (dest), 0, 1, colour, width);
            return;
        }
#endif
        int i = 0;
#if CORVANE_PIXEL_BLEND_LANES
        const auto source = _mm_set1_epi32 ((int) colour.getNativeARGB());
        const auto keep = _mm_set1_epi16 ((short) (0x100 - colour.getAlpha()));
        for (; i + 4 <= width; i += 4)
        {
            auto* at = reinterpret_cast<__m128i*> (dest + i);
            _mm_storeu_si128 (at, PixelBlendLanes::over (source, _mm_loadu_si128 (at), keep));
        }
        // Two or three left (a narrow column's rows are nothing else) take one step: the first two as the low half
        // of a register, the third as its upper half.
        if (const auto rest = width - i; rest >= 2)
        {
            auto* at = reinterpret_cast<__m128i*> (dest + i);
            juce::uint32 third = 0;
            if (rest == 3)
                std::memcpy (&third, dest + i + 2, sizeof (third));
            const auto laid = PixelBlendLanes::over (source, _mm_unpacklo_epi64 (_mm_loadl_epi64 (at), _mm_cvtsi32_si128 ((int) third)), keep);
            _mm_storel_epi64 (at, laid);
            if (rest == 3)
            {
                third = (juce::uint32) _mm_cvtsi128_si32 (_mm_srli_si128 (laid, 8));
                std::memcpy (dest + i + 2, &third, sizeof (third));
            }
            return;
        }
#endif
        for (; i < width; ++i)
            dest[i].blend (colour);
    }

#if CORVANE_PIXEL_BLEND_WIDE_LANES
    /** lay's blend of a part-alpha colour over rows `stride` bytes apart, eight pixels at a time, the last fewer than
        eight of a row in one masked step. */
    __attribute__ ((target ("avx2"))) static void layRowsInWideLanes (juce::uint8* row, int stride, int height, juce::PixelARGB colour, int width) noexcept
    {
        const auto source = _mm256_set1_epi32 ((int) colour.getNativeARGB());
        const auto keep = _mm256_set1_epi16 ((short) (0x100 - colour.getAlpha()));
        const auto whole = width & ~7;
        const auto lastLanes = PixelBlendLanes::firstLanes (width - whole);
        for (; --height >= 0; row += stride)
        {
            auto* dest = reinterpret_cast<juce::PixelARGB*> (row);
            for (int i = 0; i < whole; i += 8)
            {
                auto* at = reinterpret_cast<__m256i*> (dest + i);
                _mm256_storeu_si256 (at, PixelBlendLanes::overWide (source, _mm256_loadu_si256 (at), keep));
            }
            if (whole < width)
            {
                auto* at = reinterpret_cast<int*> (dest + whole);
                _mm256_maskstore_epi32 (at, lastLanes, PixelBlendLanes::overWide (source, _mm256_maskload_epi32 (at, lastLanes), keep));
            }
        }
    }
#endif

    const juce::Image::BitmapData& destData;
    juce::uint8* linePixels = nullptr;
    juce::PixelARGB sourceColour;
};

using LinearGradientRows = juce::RenderingHelpers::GradientPixelIterators::Linear;

/** The renderer's linear gradient filler (EdgeTableFillers::Gradient with GradientPixelIterators::Linear) for a
    gradient that runs straight down the target, where each row takes one colour of its table: every row laid as the
    solid colour filler lays that colour, in lanes, but a run at a partial level blended as the gradient filler blends
    it, pixel by pixel; a narrow rectangle's rows four at a time down its columns. */
class LanedVerticalGradient
{
public:
    LanedVerticalGradient (const juce::Image::BitmapData& target, LinearGradientRows& gradientRows)
        : destData (target), rows (gradientRows), solid (target, {})
    {
    }

    /** Its rectangles are laid a row at a time, each row as the row's own calls lay it. */
    static constexpr bool laysRectanglesRowByRow = true;

    void setEdgeTableYPos (int y) noexcept
    {
        rows.setY (y);
        solid.setColour (rows.getPixel (0));
        solid.setEdgeTableYPos (y);
    }

    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { solid.handleEdgeTablePixel (x, alphaLevel); }
    void handleEdgeTablePixelFull (int x) const noexcept { solid.handleEdgeTablePixelFull (x); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        if (alphaLevel < 0xff)
            solid.handleEdgeTableLineScaled (x, width, alphaLevel);
        else
            solid.handleEdgeTableLineFull (x, width);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept { solid.handleEdgeTableLineFull (x, width); }

    void handleEdgeTableRectangle (int x, int y, int width, int height, int alphaLevel) noexcept
    {
#if CORVANE_PIXEL_BLEND_LANES
        // Each row's pixels blended in the row's colour as handleEdgeTableLine blends them.
        if (width <= widestLaidDown)
            for (; height >= 4; height -= 4, y += 4)
                layFourRowsDown (x, y, width, alphaLevel);
#endif
        for (; --height >= 0; ++y)
        {
            setEdgeTableYPos (y);
            handleEdgeTableLine (x, width, alphaLevel);
        }
    }

    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept { handleEdgeTableRectangle (x, y, width, height, 0xff); }

private:
#if CORVANE_PIXEL_BLEND_LANES
    /** Four rows from y, `width` pixels from x, each in its row's colour at the level. */
    void layFourRowsDown (int x, int y, int width, int alphaLevel) noexcept
    {
        const auto colourOfRow = [this] (int row)
        {
            rows.setY (row);
            return (int) rows.getPixel (0).getNativeARGB();
        };
        auto source = _mm_setr_epi32 (colourOfRow (y), colourOfRow (y + 1), colourOfRow (y + 2), colourOfRow (y + 3));
        if (alphaLevel < 0xff)
            source = PixelBlendLanes::scaled (source, _mm_set1_epi16 ((short) alphaLevel));
        blendFourRowsDown (destData.getLinePointer (y) + x * destData.pixelStride, (size_t) destData.lineStride, width, source,
                           PixelBlendLanes::keepOf (source));
    }
#endif

    const juce::Image::BitmapData& destData;
    LinearGradientRows& rows;
    LanedSolidColour solid;
};

using RadialGradientPixels = juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelARGB, juce::RenderingHelpers::GradientPixelIterators::Radial>;

/** The renderer's radial gradient filler (EdgeTableFillers::Gradient with GradientPixelIterators::Radial, for a
    gradient the transform only moves), its runs of full coverage worked out and blended four pixels at a time where
    the processor has AVX2: each pixel's squared distance from the centre, its square root scaled to the table and
    rounded to the nearest entry (the nearest even one at a half, as roundToInt rounds) in the same double arithmetic,
    the table's last entry from the gradient's radius on. Pixels at a partial level go through the renderer's filler. */
class LanedRadialGradient
{
public:
    LanedRadialGradient (const juce::Image::BitmapData& target, const juce::ColourGradient& gradient, const juce::PixelARGB* colours, int entries)
        : destData (target), pixels (target, gradient, {}, colours, entries)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        pixels.setEdgeTableYPos (y);
        linePixels = destData.getLinePointer (y);
    }

    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { pixels.handleEdgeTablePixel (x, alphaLevel); }
    void handleEdgeTablePixelFull (int x) const noexcept { pixels.handleEdgeTablePixelFull (x); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        if (alphaLevel < 0xff)
            pixels.handleEdgeTableLine (x, width, alphaLevel);
        else
            handleEdgeTableLineFull (x, width);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept
    {
#if CORVANE_PIXEL_BLEND_WIDE_LANES
        if (ProcessorFeatures::hasAvx2())
        {
            const auto whole = width & ~3;
            blendRowInLanes (x, whole);
            if (whole < width)
                pixels.handleEdgeTableLineFull (x + whole, width - whole);
            return;
        }
#endif
        pixels.handleEdgeTableLineFull (x, width);
    }

private:
#if CORVANE_PIXEL_BLEND_WIDE_LANES
    __attribute__ ((target ("avx2"))) void blendRowInLanes (int x, int width) const noexcept
    {
        const auto fromCentre = _mm256_set1_pd (pixels.gx1), across = _mm256_set1_pd (pixels.dy), radiusSquared = _mm256_set1_pd (pixels.maxDist),
                   toEntries = _mm256_set1_pd (pixels.invScale);
        const auto lastEntry = _mm_set1_epi32 (pixels.numEntries);
        const auto* table = reinterpret_cast<const int*> (pixels.lookupTable);
        auto* dest = reinterpret_cast<__m128i*> (linePixels + x * destData.pixelStride);
        for (int i = 0; i < width; i += 4, ++dest)
        {
            auto d = _mm256_sub_pd (_mm256_add_pd (_mm256_set1_pd ((double) (x + i)), _mm256_setr_pd (0.0, 1.0, 2.0, 3.0)), fromCentre);
            d = _mm256_add_pd (_mm256_mul_pd (d, d), across);
            const auto beyond = _mm256_castsi256_si128 (_mm256_permutevar8x32_epi32 (_mm256_castpd_si256 (_mm256_cmp_pd (d, radiusSquared, _CMP_GE_OQ)),
                                                                                     _mm256_setr_epi32 (0, 2, 4, 6, 0, 2, 4, 6)));
            const auto entries = _mm_blendv_epi8 (_mm256_cvtpd_epi32 (_mm256_mul_pd (_mm256_sqrt_pd (d), toEntries)), lastEntry, beyond);
            const auto source = _mm_i32gather_epi32 (table, entries, 4);
            _mm_storeu_si128 (dest, PixelBlendLanes::over (source, _mm_loadu_si128 (dest), PixelBlendLanes::keepOf (source)));
        }
    }
#endif

    const juce::Image::BitmapData& destData;
    RadialGradientPixels pixels;
    juce::uint8* linePixels = nullptr;
};

/** A table the renderer made of a shape, clipped as the renderer's clip clips it (RectangleListRegion's and
    EdgeTableRegion's clipping of an EdgeTableRegion). */
void clipAsTheRendererClips (juce::EdgeTable& table, const ColourFillState& state)
{
    if (const auto* rectangles = dynamic_cast<const ColourFillState::RectangleListRegionType*> (state.clip.get()))
    {
        juce::RectangleList<int> outside (table.getMaximumBounds());
        if (outside.subtract (rectangles->clip))
            for (const auto& r : outside)
                table.excludeRectangle (r);
    }
    else if (const auto* edges = dynamic_cast<const ColourFillState::EdgeTableRegionType*> (state.clip.get()))
    {
        table.clipToEdgeTable (edges->edgeTable);
    }
}

/** A filler's calls moved by whole pixels: an edge table laid where a copy of it moved that far would be laid. */
template <class Filler>
struct MovedFiller
{
    Filler& filler;
    int dx, dy;

    void setEdgeTableYPos (int y) noexcept { filler.setEdgeTableYPos (y + dy); }
    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { filler.handleEdgeTablePixel (x + dx, alphaLevel); }
    void handleEdgeTablePixelFull (int x) const noexcept { filler.handleEdgeTablePixelFull (x + dx); }
    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept { filler.handleEdgeTableLine (x + dx, width, alphaLevel); }
    void handleEdgeTableLineFull (int x, int width) const noexcept { filler.handleEdgeTableLineFull (x + dx, width); }
};

/** The renderer's walk of a fractional rectangle through a clip of rectangles (RectangleListRegion's
    SubRectangleIteratorFloat, which the renderer keeps to itself), step for step: the partly covered rows and columns
    at its sides are laid with their coverage, and which of the filler's calls lays them follows the clip's rectangles
    as the renderer's does. */
void iterateWithinRectangles (const juce::RectangleList<int>& clip, juce::Rectangle<float> area, LanedSolidColour& r) noexcept
{
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);
    for (const auto& i : clip)
    {
        const auto clipLeft = i.getX(), clipRight = i.getRight(), clipTop = i.getY(), clipBottom = i.getBottom();
        if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
            continue;
        const auto y1 = std::max (clipTop, f.top), y2 = std::min (f.bottom, clipBottom), h = y2 - y1;
        if (f.isOnePixelWide())
        {
            if (f.topAlpha != 0 && f.totalTop >= clipTop)
            {
                r.setEdgeTableYPos (f.totalTop);
                r.handleEdgeTablePixel (f.left, f.topAlpha);
            }
            if (h > 0)
                r.handleEdgeTableRectangleFull (f.left, y1, 1, h);
            if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            {
                r.setEdgeTableYPos (f.bottom);
                r.handleEdgeTablePixel (f.left, f.bottomAlpha);
            }
            continue;
        }

        const auto clippedLeft = std::max (f.left, clipLeft);
        const auto clippedWidth = std::min (f.right, clipRight) - clippedLeft;
        const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;
        // A row of partly covered pixels at its sides (with this filler, a line at level 255 is a full one).
        const auto row = [&] (int y, int leftAlpha, int rowAlpha, int rightAlpha)
        {
            r.setEdgeTableYPos (y);
            if (doLeftAlpha)
                r.handleEdgeTablePixel (f.totalLeft, leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableLine (clippedLeft, clippedWidth, rowAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel (f.right, rightAlpha);
        };
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
            row (f.totalTop, f.getTopLeftCornerAlpha(), f.topAlpha, f.getTopRightCornerAlpha());
        if (h == 1)
        {
            row (y1, f.leftAlpha, 255, f.rightAlpha);
        }
        else if (h > 1)
        {
            if (doLeftAlpha)
                r.handleEdgeTableRectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableRectangleFull (clippedLeft, y1, clippedWidth, h);
            if (doRightAlpha)
                r.handleEdgeTableRectangle (f.right, y1, 1, h, f.rightAlpha);
        }
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            row (f.bottom, f.getBottomLeftCornerAlpha(), f.bottomAlpha, f.getBottomRightCornerAlpha());
    }
}
/** The software renderer's state where the fills can lay pixels of their own: a premultiplied ARGB target,
    untransformed or scaled. */
const ColourFillState* stateToLayOn (juce::Graphics& g)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    return state == nullptr || state->image.getFormat() != juce::Image::ARGB || state->transform.isRotated ? nullptr : state;
}

/** The rectangle filled through g, its fill as it was afterwards. */
void fillThroughGraphics (juce::Graphics& g, juce::Rectangle<float> area, const juce::FillType& fill)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.setFillType (fill);
    g.fillRect (area);
}
} // namespace

namespace LanedColourFill
{
void fillRect (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto* state = stateToLayOn (g);
    if (state == nullptr)
    {
        fillThroughGraphics (g, area, colour);
        return;
    }
    if (state->clip == nullptr)
        return;

    // As the renderer's fillRect and the clip's fillRectWithColour go.
    const auto onTarget = placedOnTarget (*state, area);
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    LanedSolidColour filler (target, colour.getPixelARGB());
    if (const auto* rectangles = dynamic_cast<const ColourFillState::RectangleListRegionType*> (state->clip.get()))
    {
        iterateWithinRectangles (rectangles->clip, onTarget, filler);
    }
    else if (const auto* edges = dynamic_cast<const ColourFillState::EdgeTableRegionType*> (state->clip.get()))
    {
        const auto clipped = edges->edgeTable.getMaximumBounds().toFloat().getIntersection (onTarget);
        if (clipped.isEmpty())
            return;
        juce::EdgeTable laid (clipped);
        laid.clipToEdgeTable (edges->edgeTable);
        laid.iterate (filler);
    }
}

void fillColumns (juce::Graphics& g, std::span<const int> columns, float top, float height, juce::Colour colour)
{
    const auto* state = stateToLayOn (g);
    const auto* rectangles = state != nullptr && state->transform.isOnlyTranslated
                                 ? dynamic_cast<const ColourFillState::RectangleListRegionType*> (state->clip.get())
                                 : nullptr;
    const bool wholeRows = top == std::floor (top) && height == std::floor (height);
    const bool eachOnceInOrder = std::adjacent_find (columns.begin(), columns.end(), std::greater_equal<>()) == columns.end();
    if (rectangles == nullptr || ! wholeRows || ! eachOnceInOrder)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setColour (colour);
        for (const auto x : columns)
            g.fillRect (juce::Rectangle<float> ((float) x, top, 1.0f, height));
        return;
    }

    // As the renderer lays each column, a whole pixel wide, within each of the clip's rectangles (which do not overlap).
    const auto offset = state->transform.offset;
    const auto firstRow = (int) top + offset.y, endRow = (int) (top + height) + offset.y;
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    for (const auto& r : rectangles->clip)
    {
        const auto y0 = std::max (r.getY(), firstRow), y1 = std::min (r.getBottom(), endRow);
        if (y0 >= y1)
            continue;
        // The columns are in increasing order, so those within the rectangle lie together; they are moved onto the
        // target a few dozen at a time, into a buffer on the stack (each pixel is still blended once).
        const auto from = std::lower_bound (columns.begin(), columns.end(), r.getX() - offset.x);
        const auto to = std::lower_bound (from, columns.end(), r.getRight() - offset.x);
        std::array<int, 64> placed;
        for (auto next = from; next != to;)
        {
            const auto count = (int) std::min<std::ptrdiff_t> ((std::ptrdiff_t) placed.size(), to - next);
            std::transform (next, next + count, placed.begin(), [&offset] (int x)
                            { return x + offset.x; });
            PixelRows::blendColourAtColumns (target.getLinePointer (y0), target.lineStride, y1 - y0, placed.data(), count, colour.getPixelARGB());
            next += count;
        }
    }
}

template <class Region>
bool fillRegionWithVerticalGradient (const juce::Image::BitmapData& target, const Region& region, const juce::ColourGradient& placed,
                                     const juce::AffineTransform& transform, const juce::PixelARGB* colours, int entries)
{
    if (target.pixelFormat != juce::Image::ARGB)
        return false;
    // As renderGradient's filler takes the table: its rows index entries up to the last.
    LinearGradientRows rows (placed, transform, colours, entries - 1);
    if (! rows.vertical)
        return false;
    LanedVerticalGradient filler (target, rows);
    // A clip's rectangles are iterated a row at a time; laid a rectangle at a time, their rows are the same.
    if constexpr (std::is_same_v<Region, ColourFillState::RectangleListRegionType>)
        for (const auto& r : region.clip)
            filler.handleEdgeTableRectangleFull (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    else
        region.iterate (filler);
    return true;
}

template bool fillRegionWithVerticalGradient (const juce::Image::BitmapData&, const juce::EdgeTable&, const juce::ColourGradient&,
                                              const juce::AffineTransform&, const juce::PixelARGB*, int);
template bool fillRegionWithVerticalGradient (const juce::Image::BitmapData&, const ColourFillState::RectangleListRegionType&,
                                              const juce::ColourGradient&, const juce::AffineTransform&, const juce::PixelARGB*, int);
template bool fillRegionWithVerticalGradient (const juce::Image::BitmapData&, const FractionalRectangleWithin&, const juce::ColourGradient&,
                                              const juce::AffineTransform&, const juce::PixelARGB*, int);

bool fillEdgeTable (juce::Graphics& g, const juce::EdgeTable& table, juce::Point<int> offset, juce::Colour colour)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || state->image.getFormat() != juce::Image::ARGB)
        return false;
    if (state->clip == nullptr)
        return true;

    const auto placed = table.getMaximumBounds() + offset;
    if (! state->clip->getClipBounds().intersects (placed))
        return true;
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    LanedSolidColour filler (target, colour.getPixelARGB());
    const auto* rectangles = dynamic_cast<const ColourFillState::RectangleListRegionType*> (state->clip.get());
    if (rectangles != nullptr && std::any_of (rectangles->clip.begin(), rectangles->clip.end(), [placed] (const auto& r)
                                              { return r.contains (placed); }))
    {
        MovedFiller<LanedSolidColour> moved { filler, offset.x, offset.y };
        table.iterate (moved);
        return true;
    }

    juce::EdgeTable laid (table);
    laid.translate ((float) offset.x, offset.y);
    clipAsTheRendererClips (laid, *state);
    laid.iterate (filler);
    return true;
}

bool fillCoverageLevels (juce::Graphics& g, const CoverageLevels& levels, juce::Point<int> offset, juce::Colour colour)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || state->image.getFormat() != juce::Image::ARGB || ! levels.isUsable())
        return false;
    if (state->clip == nullptr)
        return true;
    const auto* rectangles = dynamic_cast<const ColourFillState::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
        return false;

    // The renderer clips the tables to the clip's rectangles, which do not overlap. Where a rectangle holds every
    // column the tables' rows within it take colour at, that leaves those rows as they are; where it holds none of
    // them it lays nothing of them. A rectangle's side cutting through a row's colour changes how its runs are laid.
    // The rows of up to eight rectangles are laid; more are left to the tables.
    const auto placed = levels.getBounds() + offset;
    std::array<juce::Range<int>, 8> holding;
    size_t held = 0;
    for (const auto& r : rectangles->clip)
    {
        const auto rows = r.getVerticalRange().getIntersectionWith (placed.getVerticalRange()) - offset.y;
        if (rows.isEmpty())
            continue;
        const auto columns = levels.columnsTaking (rows) + offset.x;
        if (columns.isEmpty() || ! columns.intersects (r.getHorizontalRange()))
            continue;
        if (! r.getHorizontalRange().contains (columns) || held == holding.size())
            return false;
        holding[held++] = rows;
    }
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    for (size_t i = 0; i < held; ++i)
        levels.blendOver (target, offset, colour.getPixelARGB(), holding[i]);
    return true;
}

bool clipIsRectanglesReaching (juce::Graphics& g, juce::Rectangle<int> placedBounds)
{
    const auto* state = softwareRendererState (g.getInternalContext());
    if (state == nullptr || state->image.getFormat() != juce::Image::ARGB || state->clip == nullptr)
        return false;
    const auto* rectangles = dynamic_cast<const ColourFillState::RectangleListRegionType*> (state->clip.get());
    return rectangles != nullptr && rectangles->clip.intersectsRectangle (placedBounds);
}

void fillRectWithGradient (juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient)
{
    const auto* state = stateToLayOn (g);
    if (state == nullptr || (gradient.isRadial && ! state->transform.isOnlyTranslated))
    {
        fillThroughGraphics (g, area, gradient);
        return;
    }
    if (state->clip == nullptr)
        return;

    // As the renderer's fillRect and fillShape go with a gradient fill: the rectangle as an edge table within the
    // clip's bounds, clipped, laid with the gradient placed half a pixel up and left and its table of colours.
    const auto clipped = state->clip->getClipBounds().toFloat().getIntersection (placedOnTarget (*state, area));
    if (clipped.isEmpty())
        return;
    juce::EdgeTable laid (clipped);
    clipAsTheRendererClips (laid, *state);
    auto placed = gradient;
    auto transform = state->transform.getTransformWith ({}).translated (-0.5f, -0.5f);
    if (transform.isOnlyTranslation())
    {
        placed.point1.applyTransform (transform);
        placed.point2.applyTransform (transform);
        transform = {};
    }
    juce::HeapBlock<juce::PixelARGB> colours;
    const auto entries = placed.createLookupTable (transform, colours);
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (placed.isRadial)
    {
        LanedRadialGradient filler (target, placed, colours, entries);
        laid.iterate (filler);
        return;
    }
    if (fillRegionWithVerticalGradient (target, laid, placed, transform, colours, entries))
        return;
    juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelARGB, LinearGradientRows> filler (target, placed, transform, colours, entries);
    laid.iterate (filler);
}
} // namespace LanedColourFill
