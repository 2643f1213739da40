#pragma once

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define CORVANE_PIXEL_BLEND_LANES 1
#else
 #define CORVANE_PIXEL_BLEND_LANES 0
#endif

// Eight pixels at a time in 256-bit registers where the processor has AVX2, which the compiler's baseline does not
// assume: code using them asks ProcessorFeatures::hasAvx2 first.
#if CORVANE_PIXEL_BLEND_LANES && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define CORVANE_PIXEL_BLEND_WIDE_LANES 1
#else
 #define CORVANE_PIXEL_BLEND_WIDE_LANES 0
#endif

#if CORVANE_PIXEL_BLEND_LANES
namespace PixelBlendLanes
{
/** Four premultiplied ARGB pixels blended over four others as juce::PixelARGB::blend blends one: each channel of the
    destination, in a 16-bit lane where its product with the kept share (at most 255 x 256) fits, scaled by `keep`
    (256 less the source pixel's alpha, in both halves of the pixel's lane), shifted down a byte, added to the
    source's and held at 255. */
inline __m128i over (__m128i source, __m128i destination, __m128i keep) noexcept
{
    const auto evenBytes = _mm_set1_epi32 (0x00ff00ff);
    const auto byteMax = _mm_set1_epi16 (0xff);
    const auto redBlue = _mm_add_epi16 (_mm_and_si128 (source, evenBytes), _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (destination, evenBytes), keep), 8));
    const auto alphaGreen = _mm_add_epi16 (_mm_and_si128 (_mm_srli_epi32 (source, 8), evenBytes),
                                           _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (destination, 8), evenBytes), keep), 8));
    return _mm_or_si128 (_mm_min_epi16 (redBlue, byteMax), _mm_slli_epi32 (_mm_min_epi16 (alphaGreen, byteMax), 8));
}

/** over's `keep` for four source pixels: 256 less each one's alpha, in both halves of its lane. */
inline __m128i keepOf (__m128i source) noexcept
{
    const auto keep = _mm_sub_epi32 (_mm_set1_epi32 (0x100), _mm_srli_epi32 (source, 24));
    return _mm_or_si128 (keep, _mm_slli_epi32 (keep, 16));
}

/** Four premultiplied ARGB pixels with each channel scaled by extraAlpha / 256 (`extraAlpha` in every 16-bit lane),
    rounded down, as juce::PixelARGB::blend (source, extraAlpha) scales its source. */
inline __m128i scaled (__m128i source, __m128i extraAlpha) noexcept
{
    const auto evenBytes = _mm_set1_epi32 (0x00ff00ff);
    const auto redBlue = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (source, evenBytes), extraAlpha), 8);
    const auto alphaGreen = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (source, 8), evenBytes), extraAlpha), 8);
    return _mm_or_si128 (redBlue, _mm_slli_epi32 (alphaGreen, 8));
}

 #if CORVANE_PIXEL_BLEND_WIDE_LANES
/** over's blend of eight pixels over eight others, in 256-bit registers. */
__attribute__ ((target ("avx2"))) inline __m256i overWide (__m256i source, __m256i destination, __m256i keep) noexcept
{
    const auto evenBytes = _mm256_set1_epi32 (0x00ff00ff);
    const auto byteMax = _mm256_set1_epi16 (0xff);
    const auto redBlue = _mm256_add_epi16 (_mm256_and_si256 (source, evenBytes), _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (destination, evenBytes), keep), 8));
    const auto alphaGreen = _mm256_add_epi16 (_mm256_and_si256 (_mm256_srli_epi32 (source, 8), evenBytes),
                                              _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (_mm256_srli_epi32 (destination, 8), evenBytes), keep), 8));
    return _mm256_or_si256 (_mm256_min_epi16 (redBlue, byteMax), _mm256_slli_epi32 (_mm256_min_epi16 (alphaGreen, byteMax), 8));
}

/** keepOf for eight source pixels. */
__attribute__ ((target ("avx2"))) inline __m256i keepOfWide (__m256i source) noexcept
{
    const auto keep = _mm256_sub_epi32 (_mm256_set1_epi32 (0x100), _mm256_srli_epi32 (source, 24));
    return _mm256_or_si256 (keep, _mm256_slli_epi32 (keep, 16));
}

/** scaled for eight pixels. */
__attribute__ ((target ("avx2"))) inline __m256i scaledWide (__m256i source, __m256i extraAlpha) noexcept
{
    const auto evenBytes = _mm256_set1_epi32 (0x00ff00ff);
    const auto redBlue = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (source, evenBytes), extraAlpha), 8);
    const auto alphaGreen = _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_and_si256 (_mm256_srli_epi32 (source, 8), evenBytes), extraAlpha), 8);
    return _mm256_or_si256 (redBlue, _mm256_slli_epi32 (alphaGreen, 8));
}

/** The lanes of the first `count` of eight pixels, for masked loads and stores of the last few pixels of a row. */
__attribute__ ((target ("avx2"))) inline __m256i firstLanes (int count) noexcept
{
    return _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
}
 #endif
} // namespace PixelBlendLanes
#endif
