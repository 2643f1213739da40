#pragma once

#include "ui/displays/scope/ScopeTraceSegment.h"

#include <algorithm>

/** How much of each pixel of one column lies below a straight line across (part of) the column: the share the scope's
    shaded history areas take of the pixels their curve crosses. Heights are in pixels, growing downwards; row r spans
    heights r to r + 1. */
namespace ScopeColumnCover
{
/** A straight line across the column, or across the part of it between two x, from height y0 at its left to y1 at its
    right. */
class Line
{
public:
    Line (float y0, float y1) noexcept
        : highest (std::min (y0, y1)), lowest (std::max (y0, y1)), middle (0.5f * (y0 + y1)), halfInverseRise (lowest > highest ? 0.5f / (lowest - highest) : 0.0f)
    {
    }

    /** The area between the line and height t where t lies below it, per unit of the line's width: the mean over
        the width of max (0, t - line). */
    float depthAt (float t) const noexcept
    {
        if (t <= highest)
            return 0.0f;
        if (t >= lowest)
            return t - middle;
        const auto below = t - highest;
        return below * below * halfInverseRise;
    }

    /** The share of the row's pixel (over the line's width) that lies below the line. */
    float shareBelowIn (int row) const noexcept { return std::clamp (depthAt ((float) row + 1.0f) - depthAt ((float) row), 0.0f, 1.0f); }

#if CORVANE_TRACE_ROWS_AVX
    /** shareBelowIn for the eight rows from `row` on, each worked out as shareBelowIn works it out. */
    __attribute__ ((target ("avx"))) __m256 sharesBelowInEight (int row) const noexcept
    {
        const auto top = _mm256_add_ps (_mm256_set1_ps ((float) row), _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
        const auto share = _mm256_sub_ps (depthsAt (_mm256_add_ps (top, _mm256_set1_ps (1.0f))), depthsAt (top));
        const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
        return ScopeTraceSegment::selectInEights (_mm256_cmp_ps (share, zero, _CMP_LT_OS), zero, ScopeTraceSegment::selectInEights (_mm256_cmp_ps (one, share, _CMP_LT_OS), one, share));
    }
#endif

private:
#if CORVANE_TRACE_ROWS_AVX
    /** depthAt for eight heights at once. */
    __attribute__ ((target ("avx"))) __m256 depthsAt (__m256 t) const noexcept
    {
        const auto below = _mm256_sub_ps (t, _mm256_set1_ps (highest));
        const auto within = _mm256_mul_ps (_mm256_mul_ps (below, below), _mm256_set1_ps (halfInverseRise));
        const auto past = ScopeTraceSegment::selectInEights (_mm256_cmp_ps (t, _mm256_set1_ps (lowest), _CMP_GE_OS), _mm256_sub_ps (t, _mm256_set1_ps (middle)), within);
        return ScopeTraceSegment::selectInEights (_mm256_cmp_ps (t, _mm256_set1_ps (highest), _CMP_LE_OS), _mm256_setzero_ps(), past);
    }
#endif

    float highest, lowest; ///< its smallest and largest height
    float middle, halfInverseRise;
};
} // namespace ScopeColumnCover
