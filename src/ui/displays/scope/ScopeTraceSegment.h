#pragma once

#include "dsp/common/FloatLanes.h"
#include "ui/common/WholePixels.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Every x86-64 processor of the last dozen years works on eight floats at once (AVX), though the compiler's baseline
// does not assume it: the trace rasterisers ask the processor once and measures and lays eight rows at a time where
// it can.
#if CORVANE_FLOAT_LANES_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define CORVANE_TRACE_ROWS_AVX 1
#else
 #define CORVANE_TRACE_ROWS_AVX 0
#endif

/** The distances the scope's trace rasterisers measure: from pixel centres to a straight piece of a trace. */
namespace ScopeTraceSegment
{
/** A straight piece of a trace, ready for distances to it. */
struct Segment
{
    Segment (juce::Point<float> from, juce::Point<float> to) noexcept
        : a (from), v (to - from), inverseLengthSquared (v.x * v.x + v.y * v.y > 0.0f ? 1.0f / (v.x * v.x + v.y * v.y) : 0.0f)
    {
    }

    /** The squared distance from (x, y) to the segment. */
    float squaredDistance (float x, float y) const noexcept
    {
        const auto wx = x - a.x, wy = y - a.y;
        const auto t = juce::jlimit (0.0f, 1.0f, (wx * v.x + wy * v.y) * inverseLengthSquared);
        const auto dx = wx - v.x * t, dy = wy - v.y * t;
        return dx * dx + dy * dy;
    }

    juce::Point<float> a, v;
    float inverseLengthSquared;
};

/** Where the pixels within a reach of a segment lie, column by column: within the segment's box grown by the reach,
    narrowed to the disc's rise beyond its ends across and to the band of the reach about its line, so that a slanting
    segment's columns take far fewer rows than its box. */
struct Reach
{
    Reach (const Segment& s, float reachToCover) noexcept
        : lowX (std::min (s.a.x, s.a.x + s.v.x)), highX (std::max (s.a.x, s.a.x + s.v.x)), lowY (std::min (s.a.y, s.a.y + s.v.y)), highY (std::max (s.a.y, s.a.y + s.v.y)), reach (reachToCover),
          // Only a line well away from upright narrows the box (one near it would take a height beyond the floats).
          banded (std::abs (s.v.x) * 64.0f > std::abs (s.v.y)),
          slope (banded ? s.v.y / s.v.x : 0.0f),
          start (s.a),
          halfHeight (banded ? reach * std::sqrt (1.0f + slope * slope) : 0.0f)
    {
    }

    /** The rows (of 0..rows - 1) of the column at x that may hold a pixel centre within reach, as {first, last}
        (first > last where none may). */
    std::pair<int, int> rowsAt (float x, int rows) const noexcept
    {
        const auto gap = std::max ({ 0.0f, lowX - x, x - highX });
        if (gap >= reach)
            return { 0, -1 };
        const auto rise = gap > 0.0f ? std::sqrt (reach * reach - gap * gap) : reach;
        auto low = lowY - rise, high = highY + rise;
        if (banded)
        {
            const auto line = start.y + slope * (x - start.x);
            low = std::max (low, line - halfHeight);
            high = std::min (high, line + halfHeight);
        }
        // The rows whose centres (row + 0.5) lie within low..high.
        const auto first = std::max (0, WholePixels::ceilToInt (low - 0.5f));
        const auto last = std::min (rows - 1, WholePixels::floorToInt (high - 0.5f));
        return { first, last };
    }

    float lowX, highX, lowY, highY, reach;
    bool banded;
    float slope;
    juce::Point<float> start; ///< where the line of the segment starts
    float halfHeight;
};

/** The squared distances from (x, y) to the segment for four y at once, each as squaredDistance gives it. */
inline FloatLanes4 squaredDistances (const Segment& s, float x, FloatLanes4 y) noexcept
{
    const auto zero = FloatLanes4::all (0.0f), one = FloatLanes4::all (1.0f);
    const auto vx = FloatLanes4::all (s.v.x), vy = FloatLanes4::all (s.v.y);
    const auto wx = FloatLanes4::all (x - s.a.x), wy = y - FloatLanes4::all (s.a.y);
    auto t = (wx * vx + wy * vy) * FloatLanes4::all (s.inverseLengthSquared);
    t = select (t < zero, zero, t);
    t = select (t > one, one, t);
    const auto dx = wx - vx * t, dy = wy - vy * t;
    return dx * dx + dy * dy;
}
#if CORVANE_TRACE_ROWS_AVX
/** Per lane: the condition's lane set ? a : b, as FloatLanes4's select picks. */
__attribute__ ((target ("avx"))) inline __m256 selectInEights (__m256 condition, __m256 a, __m256 b) noexcept
{
    return _mm256_or_ps (_mm256_and_ps (condition, a), _mm256_andnot_ps (condition, b));
}

/** squaredDistances for eight y at once: the same operations in the same order on each lane (no fused multiply-add:
    the target adds AVX alone), so each lane gives what a lane of four does, bit for bit. */
__attribute__ ((target ("avx"))) inline __m256 squaredDistancesInEights (const Segment& s, float x, __m256 y) noexcept
{
    const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const auto vx = _mm256_set1_ps (s.v.x), vy = _mm256_set1_ps (s.v.y);
    const auto wx = _mm256_set1_ps (x - s.a.x), wy = _mm256_sub_ps (y, _mm256_set1_ps (s.a.y));
    auto t = _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (wx, vx), _mm256_mul_ps (wy, vy)), _mm256_set1_ps (s.inverseLengthSquared));
    t = selectInEights (_mm256_cmp_ps (t, zero, _CMP_LT_OS), zero, t);
    t = selectInEights (_mm256_cmp_ps (t, one, _CMP_GT_OS), one, t);
    const auto dx = _mm256_sub_ps (wx, _mm256_mul_ps (vx, t)), dy = _mm256_sub_ps (wy, _mm256_mul_ps (vy, t));
    return _mm256_add_ps (_mm256_mul_ps (dx, dx), _mm256_mul_ps (dy, dy));
}

/** Lowers eight stored squared distances to the new ones where those are nearer. */
__attribute__ ((target ("avx"))) inline void lowerEight (float* stored, __m256 squared) noexcept
{
    const auto before = _mm256_loadu_ps (stored);
    _mm256_storeu_ps (stored, selectInEights (_mm256_cmp_ps (squared, before, _CMP_LT_OS), squared, before));
}

/** Lowers four stored squared distances to the new ones where those are nearer. */
__attribute__ ((target ("avx"))) inline void lowerFour (float* stored, __m128 squared) noexcept
{
    const auto before = _mm_loadu_ps (stored);
    const auto nearer = _mm_cmplt_ps (squared, before);
    _mm_storeu_ps (stored, _mm_or_ps (_mm_and_ps (nearer, squared), _mm_andnot_ps (nearer, before)));
}

/** measureColumn's work on the rows from top in whole eights, then a last whole four (measured in eight lanes, the
    first four kept); gives the first row it left. */
__attribute__ ((target ("avx"))) inline int measureRowsInEights (const Segment& segment, const Segment* ghost, float x, int top, int bottom, float* nearest, float* nearestGhost) noexcept
{
    const auto centres = _mm256_setr_ps (0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f);
    auto row = top;
    for (; row + 7 <= bottom; row += 8)
    {
        const auto y = _mm256_add_ps (_mm256_set1_ps ((float) row), centres);
        lowerEight (nearest + row, squaredDistancesInEights (segment, x, y));
        if (ghost != nullptr)
            lowerEight (nearestGhost + row, squaredDistancesInEights (*ghost, x, y));
    }
    if (row + 3 <= bottom)
    {
        const auto y = _mm256_add_ps (_mm256_set1_ps ((float) row), centres);
        lowerFour (nearest + row, _mm256_castps256_ps128 (squaredDistancesInEights (segment, x, y)));
        if (ghost != nullptr)
            lowerFour (nearestGhost + row, _mm256_castps256_ps128 (squaredDistancesInEights (*ghost, x, y)));
        row += 4;
    }
    return row;
}

/** measureColumn's work, without a ghost, for `count` columns side by side from x on (a pixel apart, their cells
    `stride` apart from nearest's), all over rows top..bottom: the segment's constants, and what each eight of rows
    takes from its height, are set up once for all the columns. Each distance is squaredDistancesInEights's, bit for
    bit. */
__attribute__ ((target ("avx"))) inline void measureColumnsInEights (const Segment& segment, float x, int count, int top, int bottom, float* nearest, size_t stride) noexcept
{
    const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const auto vx = _mm256_set1_ps (segment.v.x), vy = _mm256_set1_ps (segment.v.y), inverse = _mm256_set1_ps (segment.inverseLengthSquared);
    const auto centres = _mm256_setr_ps (0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f);
    // Whole eights of rows, then a last whole four (measured in eight lanes, the first four kept), then the rest one by one.
    auto row = top;
    while (row + 3 <= bottom)
    {
        const auto wy = _mm256_sub_ps (_mm256_add_ps (_mm256_set1_ps ((float) row), centres), _mm256_set1_ps (segment.a.y));
        const auto wyvy = _mm256_mul_ps (wy, vy);
        const auto eight = row + 7 <= bottom;
        auto* cells = nearest + row;
        for (int i = 0; i < count; ++i, cells += stride)
        {
            const auto wx = _mm256_set1_ps (x + (float) i - segment.a.x);
            auto t = _mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (wx, vx), wyvy), inverse);
            t = selectInEights (_mm256_cmp_ps (t, zero, _CMP_LT_OS), zero, t);
            t = selectInEights (_mm256_cmp_ps (t, one, _CMP_GT_OS), one, t);
            const auto dx = _mm256_sub_ps (wx, _mm256_mul_ps (vx, t)), dy = _mm256_sub_ps (wy, _mm256_mul_ps (vy, t));
            const auto squared = _mm256_add_ps (_mm256_mul_ps (dx, dx), _mm256_mul_ps (dy, dy));
            if (eight)
                lowerEight (cells, squared);
            else
                lowerFour (cells, _mm256_castps256_ps128 (squared));
        }
        row += eight ? 8 : 4;
    }
    for (int i = 0; row <= bottom && i < count; ++i, nearest += stride)
    {
        const auto column = x + (float) i;
        for (auto single = row; single <= bottom; ++single)
            nearest[single] = std::min (nearest[single], segment.squaredDistance (column, (float) single + 0.5f));
    }
}

#endif

/** Lowers the squared distances of a column's rows top..bottom (at x) to the segment's and to the ghost's (unless
    null) where they are nearer, eight or four rows at a time (eight where `avx`; the rest, on a plot under four rows,
    one by one). */
inline void measureColumn (const Segment& segment, const Segment* ghost, float x, int top, int bottom, float* nearest, float* nearestGhost, [[maybe_unused]] bool avx) noexcept
{
    const auto lower = [] (const Segment& s, float column, FloatLanes4 y, float* stored)
    {
        const auto measured = squaredDistances (s, column, y), before = FloatLanes4::loadFrom (stored);
        smaller (measured, before).storeTo (stored);
    };
    auto row = top;
#if CORVANE_TRACE_ROWS_AVX
    if (avx)
        row = measureRowsInEights (segment, ghost, x, top, bottom, nearest, nearestGhost);
#endif
    for (; row + 3 <= bottom; row += 4)
    {
        const auto y = FloatLanes4::all ((float) row) + FloatLanes4::of (0.5f, 1.5f, 2.5f, 3.5f);
        lower (segment, x, y, nearest + row);
        if (ghost != nullptr)
            lower (*ghost, x, y, nearestGhost + row);
    }
    for (; row <= bottom; ++row)
    {
        const auto y = (float) row + 0.5f;
        nearest[row] = std::min (nearest[row], segment.squaredDistance (x, y));
        if (ghost != nullptr)
            nearestGhost[row] = std::min (nearestGhost[row], ghost->squaredDistance (x, y));
    }
}
} // namespace ScopeTraceSegment
