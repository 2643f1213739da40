#include "ui/render/PixelRows.h"

#include "platform/ProcessorFeatures.h"
#include "ui/render/PixelBlendLanes.h"

#include <algorithm>
#include <cstring>

namespace
{
/** A premultiplied ARGB pixel with each channel scaled by extraAlpha / 256, rounded down, as juce::PixelARGB::blend
    (source, extraAlpha) scales it before blending. */
juce::uint32 scaledPixel (juce::uint32 source, juce::uint32 extraAlpha) noexcept
{
    constexpr juce::uint32 evenBytes = 0x00ff00ff;
    return (((source & evenBytes) * extraAlpha >> 8) & evenBytes) | (((((source >> 8) & evenBytes) * extraAlpha >> 8) & evenBytes) << 8);
}

/** One pixel as the renderer blends it: each of the destination's channels scaled by 256 minus the source's alpha,
    shifted down a byte, added to the source's and held at 255. */
juce::uint32 blendedPixel (juce::uint32 source, juce::uint32 destination) noexcept
{
    constexpr juce::uint32 evenBytes = 0x00ff00ff;
    const auto keep = 0x100 - (source >> 24);
    auto redBlue = (source & evenBytes) + ((((destination & evenBytes) * keep) >> 8) & evenBytes);
    auto alphaGreen = ((source >> 8) & evenBytes) + (((((destination >> 8) & evenBytes) * keep) >> 8) & evenBytes);
    const auto held = [] (juce::uint32 channels)
    { return (channels | (0x01000100 - ((channels >> 8) & evenBytes))) & evenBytes; };
    return held (redBlue) | (held (alphaGreen) << 8);
}

#if CORVANE_PIXEL_BLEND_WIDE_LANES
/** Source pixels read from a row. */
struct RowSource
{
    const juce::uint8* pixels;

    __attribute__ ((target ("avx2"))) __m256i eight (int i) const noexcept { return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (pixels + i * 4)); }
    __attribute__ ((target ("avx2"))) __m256i few (int i, __m256i lanes) const noexcept { return _mm256_maskload_epi32 (reinterpret_cast<const int*> (pixels + i * 4), lanes); }
};

/** One source colour for every pixel. */
struct ColourSource
{
    __m256i colour;

    __attribute__ ((target ("avx2"))) __m256i eight (int) const noexcept { return colour; }
    __attribute__ ((target ("avx2"))) __m256i few (int, __m256i) const noexcept { return colour; }
};

/** Eight source pixels, scaled by the extra alpha in each 16-bit lane of `extra` when `Scaled`. (A function of its
    own: a lambda does not take on its enclosing function's AVX2 target, and some compilers refuse the intrinsics in it.) */
template <bool Scaled>
__attribute__ ((target ("avx2"))) __m256i sourceLanes (__m256i pixels, __m256i extra) noexcept
{
    if constexpr (Scaled)
        return PixelBlendLanes::scaledWide (pixels, extra);
    else
        return pixels;
}

/** The row blended eight pixels at a time, the last fewer than eight through masked loads and stores (a narrow row
    costs one step rather than a pixel at a time); `Scaled`: each source pixel scaled by extraAlpha first. */
template <bool Scaled, typename Source>
__attribute__ ((target ("avx2"))) void blendArgbOverInWideLanes (juce::uint8* destination, Source source, int count, juce::uint32 extraAlpha) noexcept
{
    constexpr int bytes = 4;
    const auto extra = _mm256_set1_epi16 ((short) extraAlpha);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const auto eight = source.eight (i);
        if (_mm256_testz_si256 (eight, eight))
            continue; // eight clear pixels leave the target as it is, at any opacity
        const auto s = sourceLanes<Scaled> (eight, extra);
        auto* at = reinterpret_cast<__m256i*> (destination + i * bytes);
        _mm256_storeu_si256 (at, PixelBlendLanes::overWide (s, _mm256_loadu_si256 (at), PixelBlendLanes::keepOfWide (s)));
    }
    if (i < count)
    {
        const auto lanes = PixelBlendLanes::firstLanes (count - i);
        auto* at = reinterpret_cast<int*> (destination + i * bytes);
        const auto s = sourceLanes<Scaled> (source.few (i, lanes), extra);
        _mm256_maskstore_epi32 (at, lanes, PixelBlendLanes::overWide (s, _mm256_maskload_epi32 (at, lanes), PixelBlendLanes::keepOfWide (s)));
    }
}

__attribute__ ((target ("avx2"))) void blendColourOverInWideLanes (juce::uint8* destination, juce::uint32 colour, int count) noexcept
{
    blendArgbOverInWideLanes<false> (destination, ColourSource { _mm256_set1_epi32 ((int) colour) }, count, 256);
}

#endif
} // namespace

namespace PixelRows
{
void blendArgbOver (juce::uint8* destination, const juce::uint8* source, int count, juce::uint32 extraAlpha) noexcept
{
    constexpr int bytes = 4;
    const auto scaled = extraAlpha < 256;
    int i = 0;
#if CORVANE_PIXEL_BLEND_WIDE_LANES
    if (ProcessorFeatures::hasAvx2())
    {
        if (scaled)
            blendArgbOverInWideLanes<true> (destination, RowSource { source }, count, extraAlpha);
        else
            blendArgbOverInWideLanes<false> (destination, RowSource { source }, count, extraAlpha);
        return;
    }
#endif
#if CORVANE_PIXEL_BLEND_LANES
    const auto extra = _mm_set1_epi16 ((short) extraAlpha);
    for (; i + 4 <= count; i += 4)
    {
        auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i * bytes));
        if (scaled)
            s = PixelBlendLanes::scaled (s, extra);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (s, _mm_setzero_si128())) == 0xffff)
            continue; // four clear pixels leave the target as it is (most of a kept stroke layer's rows)
        const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (destination + i * bytes));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (destination + i * bytes), PixelBlendLanes::over (s, d, PixelBlendLanes::keepOf (s)));
    }
#endif
    for (; i < count; ++i)
    {
        juce::uint32 s, d;
        std::memcpy (&s, source + i * bytes, bytes);
        std::memcpy (&d, destination + i * bytes, bytes);
        d = blendedPixel (scaled ? scaledPixel (s, extraAlpha) : s, d);
        std::memcpy (destination + i * bytes, &d, bytes);
    }
}

void blendColourOver (juce::uint8* destination, juce::PixelARGB colour, int count) noexcept
{
#if CORVANE_PIXEL_BLEND_WIDE_LANES
    if (ProcessorFeatures::hasAvx2())
    {
        blendColourOverInWideLanes (destination, colour.getNativeARGB(), count);
        return;
    }
#endif
    // The colour's row is laid in pieces of a short run of it, which stays in the nearest cache.
    constexpr int piece = 64;
    juce::PixelARGB run[piece];
    std::fill (run, run + std::min (piece, count), colour);
    for (int i = 0; i < count; i += piece)
        blendArgbOver (destination + i * (int) sizeof (juce::PixelARGB), reinterpret_cast<const juce::uint8*> (run), std::min (piece, count - i));
}

void makeOpaque (juce::uint8* row, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        row[i * 4 + juce::PixelARGB::indexA] = 0xff;
}

void copyPixels (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to) noexcept
{
    const auto rowBytes = (size_t) from.width * (size_t) from.pixelStride;
    if ((size_t) from.lineStride == rowBytes && (size_t) to.lineStride == rowBytes)
    {
        std::memcpy (to.getLinePointer (0), from.getLinePointer (0), rowBytes * (size_t) from.height);
        return;
    }
    for (int y = 0; y < from.height; ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
}
} // namespace PixelRows
