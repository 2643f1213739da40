/*
 * Blends rows four pixels at a time where SSE2 is available, and takes the pixels left over, or
 * the whole row elsewhere, through blendedPixel one by one. Both ways must give the same bits, so
 * a change to the arithmetic of one belongs in the other too. No state is kept between calls.
 */
#include "ui/common/PixelRows.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define CORVANE_PIXEL_ROWS_SSE2 1
#else
 #define CORVANE_PIXEL_ROWS_SSE2 0
#endif

namespace
{
/** One pixel as the renderer blends it: each of the destination's channels scaled by 256 minus the source's alpha,
    shifted down a byte, added to the source's and held at 255. */
juce::uint32 blendedPixel (juce::uint32 source, juce::uint32 destination) noexcept
{
    constexpr juce::uint32 evenBytes = 0x00ff00ff;
    // Runs from 1 for an opaque source to 256 for a clear one: 255 * 1 >> 8 is 0, so an opaque
    // pixel replaces what lies beneath, and 255 * 256 >> 8 is 255, so a clear one leaves it.
    const auto keep = 0x100 - (source >> 24);
    auto redBlue = (source & evenBytes) + ((((destination & evenBytes) * keep) >> 8) & evenBytes);
    auto alphaGreen = ((source >> 8) & evenBytes) + (((((destination >> 8) & evenBytes) * keep) >> 8) & evenBytes);
    // A sum past 255 has bit 8 set, which turns 0x100 into 0xff and fills the channel: 0x120
    // becomes 0xff. Without the carry 0x100 is or-ed in and masked off again, so 0x80 stays 0x80.
    const auto held = [] (juce::uint32 channels)
    { return (channels | (0x01000100 - ((channels >> 8) & evenBytes))) & evenBytes; };
    return held (redBlue) | (held (alphaGreen) << 8);
}
} // namespace

namespace PixelRows
{
void blendArgbOver (juce::uint8* destination, const juce::uint8* source, int count) noexcept
{
    constexpr int bytes = 4;
    int i = 0;
#if CORVANE_PIXEL_ROWS_SSE2
    // Each channel sits in a 16-bit lane, where its product with the kept share (at most 255 x 256) fits.
    const auto evenBytes = _mm_set1_epi32 (0x00ff00ff);
    const auto full = _mm_set1_epi32 (0x100);
    const auto byteMax = _mm_set1_epi16 (0xff);
    for (; i + 4 <= count; i += 4)
    {
        const auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i * bytes));
        const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (destination + i * bytes));
        auto keep = _mm_sub_epi32 (full, _mm_srli_epi32 (s, 24));
        // The share is copied into the upper half of each 32-bit lane, as the 16-bit multiply
        // would otherwise scale the upper channel by zero.
        keep = _mm_or_si128 (keep, _mm_slli_epi32 (keep, 16));
        const auto redBlue = _mm_add_epi16 (_mm_and_si128 (s, evenBytes), _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (d, evenBytes), keep), 8));
        const auto alphaGreen = _mm_add_epi16 (_mm_and_si128 (_mm_srli_epi32 (s, 8), evenBytes),
                                               _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (_mm_srli_epi32 (d, 8), evenBytes), keep), 8));
        // The sums reach at most 510, so the signed 16-bit minimum holds them at 255 correctly.
        const auto pixels = _mm_or_si128 (_mm_min_epi16 (redBlue, byteMax), _mm_slli_epi32 (_mm_min_epi16 (alphaGreen, byteMax), 8));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (destination + i * bytes), pixels);
    }
#endif
    for (; i < count; ++i)
    {
        juce::uint32 s, d;
        std::memcpy (&s, source + i * bytes, bytes);
        std::memcpy (&d, destination + i * bytes, bytes);
        d = blendedPixel (s, d);
        std::memcpy (destination + i * bytes, &d, bytes);
    }
}

void copyRgbOpaque (juce::uint8* destination, const juce::uint8* source, int sourceStride, int count) noexcept
{
    for (int i = 0; i < count; ++i, source += sourceStride, destination += 4)
    {
        const auto& rgb = *reinterpret_cast<const juce::PixelRGB*> (source);
        reinterpret_cast<juce::PixelARGB*> (destination)->setARGB (0xff, rgb.getRed(), rgb.getGreen(), rgb.getBlue());
    }
}
} // namespace PixelRows
