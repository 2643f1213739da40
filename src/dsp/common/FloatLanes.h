/*
 * Gives four-lane float arithmetic, comparison, reordering and selection through one type with two
 * bodies, chosen at compile time: SSE2 intrinsics or plain scalar code. Callers load or build
 * lanes, combine them, turn comparisons into a Mask and let select take the place of a branch,
 * then store the lanes or read the first one. Apart from the type of v and the scalar helper each,
 * both bodies offer the same operations, so one added to either is needed in the other too.
 */
#pragma once

#ifndef CORVANE_FLOAT_LANES_SSE2
 #if defined(__SSE2__) || defined(_M_X64)
  /* 64-bit MSVC targets have SSE2 but do not define __SSE2__, hence the second test. A build that
     defines the macro as 0 beforehand gets the scalar body on such a processor as well. */
  #define CORVANE_FLOAT_LANES_SSE2 1
 #else
  #define CORVANE_FLOAT_LANES_SSE2 0
 #endif
#endif

#if CORVANE_FLOAT_LANES_SSE2
 #include <emmintrin.h>
#else
 #include <cmath>
 #include <utility>
#endif

/** Four floats worked on side by side: one SSE register where the processor has one, four plain floats elsewhere.
    Every operation is the single-precision operation of each lane on its own, so a lane gives bit for bit what the
    same expression written for one float gives (where the compiler does not fuse a multiply and an add). */
struct FloatLanes4
{
#if CORVANE_FLOAT_LANES_SSE2
    __m128 v;

    /* _mm_setr_ps takes its arguments in memory order, so a lands in lane 0, the one first()
       reads; _mm_set_ps would reverse them. */
    static FloatLanes4 of (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    static FloatLanes4 all (float x) noexcept { return { _mm_set1_ps (x) }; }
    float first() const noexcept { return _mm_cvtss_f32 (v); }

    /** Lane L in all four lanes. */
    template <int L>
    FloatLanes4 lane() const noexcept
    {
        /* The integer shuffle reads a single source and leaves it intact, while the SSE form of
           _mm_shuffle_ps overwrites its first operand. The casts change the type only, not the
           bits. */
        return { _mm_castsi128_ps (_mm_shuffle_epi32 (_mm_castps_si128 (v), _MM_SHUFFLE (L, L, L, L))) };
    }

    /** Lanes (1, 0, 3, 2): each pair swapped. */
    FloatLanes4 pairsSwapped() const noexcept { return { _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)) }; }
    /** Lanes (0, 1, 0, 1): the first pair twice. */
    FloatLanes4 firstPairTwice() const noexcept { return { _mm_movelh_ps (v, v) }; }
    /** Lanes (2, 3, 2, 3): the second pair twice. */
    FloatLanes4 secondPairTwice() const noexcept { return { _mm_movehl_ps (v, v) }; }

    /* An unaligned load: four readable floats at any float address will do, where the aligned form
       needs a multiple of 16 bytes. */
    static FloatLanes4 loadFrom (const float* lanes) noexcept { return { _mm_loadu_ps (lanes) }; }
    void storeTo (float* lanes) const noexcept { _mm_storeu_ps (lanes, v); }

    /** Rows a, b, c, d become the columns: afterwards a holds the first lanes of all four, b the second ... */
    friend void transpose (FloatLanes4& a, FloatLanes4& b, FloatLanes4& c, FloatLanes4& d) noexcept
    {
        /* The macro writes its results back into its arguments, which is why the rows come in by
           reference. */
        _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v);
    }

    friend FloatLanes4 operator+ (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatLanes4 operator- (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatLanes4 operator* (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    /* Division and square root are the correctly rounded instructions; the faster estimates
       _mm_rcp_ps and _mm_rsqrt_ps would break the bit-for-bit match with scalar code. */
    friend FloatLanes4 operator/ (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    friend FloatLanes4 squareRoot (FloatLanes4 a) noexcept { return { _mm_sqrt_ps (a.v) }; }
    /* -0.0f has only its sign bit set, and andnot clears that bit in each lane: -2.5 becomes 2.5,
       and a NaN stays a NaN. */
    friend FloatLanes4 magnitude (FloatLanes4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

    /** a > b ? a : b in each lane (b where either is NaN). */
    friend FloatLanes4 larger (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
    /** a < b ? a : b in each lane (b where either is NaN). */
    friend FloatLanes4 smaller (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }

    /** Per lane: a > b. */
    struct Mask
    {
        /* A lane is all ones or all zeros. select merges bit by bit, so a half-set lane would mix
           the two values. */
        __m128 bits;
    };
    /* In all four comparisons a lane with a NaN on either side is false, so a false a > b does not
       imply a <= b. */
    friend Mask operator> (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Mask operator<(FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Mask operator>= (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
    friend Mask operator== (FloatLanes4 a, FloatLanes4 b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
    friend Mask operator| (Mask a, Mask b) noexcept { return { _mm_or_ps (a.bits, b.bits) }; }
    friend Mask operator& (Mask a, Mask b) noexcept { return { _mm_and_ps (a.bits, b.bits) }; }
    static Mask lanes (bool a, bool b, bool c, bool d) noexcept
    {
        /* Negation turns true, 1, into -1, which is 32 one bits, and leaves false at 0: the same
           patterns the comparisons yield. */
        return { _mm_castsi128_ps (_mm_setr_epi32 (-(int) a, -(int) b, -(int) c, -(int) d)) };
    }

    /** Per lane: condition ? a : b. */
    friend FloatLanes4 select (Mask condition, FloatLanes4 a, FloatLanes4 b) noexcept
    {
        /* Both sides are already computed when they arrive here. A lane that is not chosen may
           hold an infinity or NaN, say from a division by zero, and leaves no trace, as its bits
           are zeroed before the or. */
        return { _mm_or_ps (_mm_and_ps (condition.bits, a.v), _mm_andnot_ps (condition.bits, b.v)) };
    }
#else
    /* Lane i is v[i], the order the register form has in memory, so loadFrom and storeTo agree
       between the two bodies. */
    float v[4];

    static FloatLanes4 of (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    static FloatLanes4 all (float x) noexcept { return { { x, x, x, x } }; }
    float first() const noexcept { return v[0]; }
    template <int L>
    FloatLanes4 lane() const noexcept
    {
        return all (v[L]);
    }
    FloatLanes4 pairsSwapped() const noexcept { return of (v[1], v[0], v[3], v[2]); }
    FloatLanes4 firstPairTwice() const noexcept { return of (v[0], v[1], v[0], v[1]); }
    FloatLanes4 secondPairTwice() const noexcept { return of (v[2], v[3], v[2], v[3]); }

    static FloatLanes4 loadFrom (const float* lanes) noexcept { return of (lanes[0], lanes[1], lanes[2], lanes[3]); }
    void storeTo (float* lanes) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            lanes[i] = v[i];
    }

    friend void transpose (FloatLanes4& a, FloatLanes4& b, FloatLanes4& c, FloatLanes4& d) noexcept
    {
        /* Each element above the diagonal trades places once with its mirror: lane 2 of row 0 with
           lane 0 of row 2. Starting col at r + 1 matters, since going over both halves would swap
           everything back. */
        FloatLanes4* rows[] = { &a, &b, &c, &d };
        for (int r = 0; r < 4; ++r)
            for (int col = r + 1; col < 4; ++col)
                std::swap (rows[r]->v[col], rows[col]->v[r]);
    }

    /* Carries the scalar arithmetic: op runs once per lane. Functions of one operand pass it twice
       and ignore the second value. */
    template <typename Op>
    static FloatLanes4 each (FloatLanes4 a, FloatLanes4 b, Op op) noexcept
    {
        return of (op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]));
    }

    friend FloatLanes4 operator+ (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return each (a, b, [] (float x, float y)
                     { return x + y; });
    }
    friend FloatLanes4 operator- (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return each (a, b, [] (float x, float y)
                     { return x - y; });
    }
    friend FloatLanes4 operator* (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return each (a, b, [] (float x, float y)
                     { return x * y; });
    }
    friend FloatLanes4 operator/ (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return each (a, b, [] (float x, float y)
                     { return x / y; });
    }
    friend FloatLanes4 squareRoot (FloatLanes4 a) noexcept
    {
        return each (a, a, [] (float x, float)
                     { return std::sqrt (x); });
    }
    friend FloatLanes4 magnitude (FloatLanes4 a) noexcept
    {
        return each (a, a, [] (float x, float)
                     { return std::abs (x); });
    }
    friend FloatLanes4 larger (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        /* std::max (x, y) would return x when either is NaN; this comparison falls through to y,
           as _mm_max_ps does. So larger (NaN, 1) is 1, but larger (1, NaN) is NaN. */
        return each (a, b, [] (float x, float y)
                     { return x > y ? x : y; });
    }
    friend FloatLanes4 smaller (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        /* Operand order counts here too: with the limit as b, a NaN in a is replaced by the limit. */
        return each (a, b, [] (float x, float y)
                     { return x < y ? x : y; });
    }

    struct Mask
    {
        bool bits[4];
    };
    friend Mask operator> (FloatLanes4 a, FloatLanes4 b) noexcept { return { { a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3] } }; }
    /* Swapping the operands keeps a NaN lane false; negating >= would make it true. */
    friend Mask operator<(FloatLanes4 a, FloatLanes4 b) noexcept { return b > a; }
    friend Mask operator>= (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return { { a.v[0] >= b.v[0], a.v[1] >= b.v[1], a.v[2] >= b.v[2], a.v[3] >= b.v[3] } };
    }
    friend Mask operator== (FloatLanes4 a, FloatLanes4 b) noexcept
    {
        return { { a.v[0] == b.v[0], a.v[1] == b.v[1], a.v[2] == b.v[2], a.v[3] == b.v[3] } };
    }
    friend Mask operator| (Mask a, Mask b) noexcept
    {
        return { { a.bits[0] || b.bits[0], a.bits[1] || b.bits[1], a.bits[2] || b.bits[2], a.bits[3] || b.bits[3] } };
    }
    friend Mask operator& (Mask a, Mask b) noexcept
    {
        return { { a.bits[0] && b.bits[0], a.bits[1] && b.bits[1], a.bits[2] && b.bits[2], a.bits[3] && b.bits[3] } };
    }
    static Mask lanes (bool a, bool b, bool c, bool d) noexcept { return { { a, b, c, d } }; }

    friend FloatLanes4 select (Mask condition, FloatLanes4 a, FloatLanes4 b) noexcept
    {
        /* With a mask of true, false, false, true, a = (1, 2, 3, 4) and b = (5, 6, 7, 8) give (1,
           6, 7, 4). */
        return of (condition.bits[0] ? a.v[0] : b.v[0], condition.bits[1] ? a.v[1] : b.v[1], condition.bits[2] ? a.v[2] : b.v[2],
                   condition.bits[3] ? a.v[3] : b.v[3]);
    }
#endif
};
