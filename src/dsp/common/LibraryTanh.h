#pragma once

#include "dsp/common/FloatLanes.h"

#include <bit>
#include <cstdint>

/** The hyperbolic tangent of a float by the C library's own single-precision algorithm (GNU libc's, from fdlibm),
    written inline: the same operations in the same order, so bit for bit what std::tanh returns there, without the
    two calls (tanhf, then expm1f) and the range checks that a tanh does not need. The saturators that call it per
    sample keep their output exactly. tanhOfEach runs four floats at a time in SSE lanes, every lane through the same
    operations as one float takes on its own way (each way computed, the lane's own chosen by its bits).

    Derived from fdlibm's s_tanhf.c and s_expm1f.c:
    Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
    Developed at SunPro, a Sun Microsystems, Inc. business.
    Permission to use, copy, modify, and distribute this software is freely granted, provided that this notice
    is preserved. */
namespace LibraryTanh
{
namespace detail
{
inline float withExponentRaisedBy (float y, int k) noexcept
{
    return std::bit_cast<float> (std::bit_cast<std::int32_t> (y) + (k * (1 << 23)));
}

/** e^x - 1 for the arguments tanh asks for: -2 < x < 0 (from |t| below 1) and 2 <= x < 44 (from 1 <= |t| < 22). */
inline float expm1 (float x) noexcept
{
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, inverseLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;

    const std::uint32_t magnitudeBits = std::bit_cast<std::uint32_t> (x) & 0x7fffffffu;
    float c = 0.0f;
    int k = 0;
    if (magnitudeBits > 0x3eb17218u) // |x| > ln2 / 2: reduce by k ln2
    {
        float hi, lo;
        if (magnitudeBits < 0x3f851592u) // |x| < 1.5 ln2, here only below 0
        {
            hi = x + ln2Hi;
            lo = -ln2Lo;
            k = -1;
        }
        else
        {
            k = (int) (inverseLn2 * x + (x < 0.0f ? -0.5f : 0.5f));
            const auto t = (float) k;
            hi = x - t * ln2Hi; // exact
            lo = t * ln2Lo;
        }
        x = hi - lo;
        c = (hi - x) - lo;
    }
    else if (magnitudeBits < 0x33000000u) // |x| < 2^-25
    {
        return x;
    }

    const float halfX = 0.5f * x;
    const float halfXSquared = x * halfX;
    const float r1 = 1.0f + halfXSquared * (q1 + halfXSquared * (q2 + halfXSquared * (q3 + halfXSquared * (q4 + halfXSquared * q5))));
    const float t = 3.0f - r1 * halfX;
    float e = halfXSquared * ((r1 - t) / (6.0f - x * t));
    if (k == 0)
        return x - (x * e - halfXSquared);

    e = (x * (e - c) - c);
    e -= halfXSquared;
    if (k == -1)
        return 0.5f * (x - e) - 0.5f;
    if (k <= -2 || k > 56)
        return withExponentRaisedBy (1.0f - (e - x), k) - 1.0f;
    if (k < 23)
    {
        const float oneMinusUlp = std::bit_cast<float> (0x3f800000 - (0x1000000 >> k)); // 1 - 2^-k
        return withExponentRaisedBy (oneMinusUlp - (e - x), k);
    }
    const float tiny = std::bit_cast<float> ((0x7f - k) << 23); // 2^-k
    return withExponentRaisedBy (x - (e + tiny) + 1.0f, k);
}

#if CORVANE_FLOAT_LANES_SSE2
inline __m128i bitsOf (__m128 x) noexcept
{
    return _mm_castps_si128 (x);
}
inline __m128 floatsOf (__m128i bits) noexcept { return _mm_castsi128_ps (bits); }
inline __m128i lanesOf (std::int32_t x) noexcept { return _mm_set1_epi32 (x); }
inline __m128 choose (__m128i condition, __m128 a, __m128 b) noexcept
{
    const __m128 mask = floatsOf (condition);
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

/** expm1 above for four arguments; argumentBits are the bits of |x|, positive whether it is -2 |t| or 2 |t|. */
inline __m128 expm1OfFour (__m128 x, __m128i argumentBits, __m128i positive) noexcept
{
    const auto all = [] (float value)
    { return _mm_set1_ps (value); };
    const __m128i reduced = _mm_cmpgt_epi32 (argumentBits, lanesOf (0x3eb17218));
    const __m128i byOneLn2 = _mm_and_si128 (reduced, _mm_cmplt_epi32 (argumentBits, lanesOf (0x3f851592))); // k = -1
    const __m128 rounding = choose (positive, all (0.5f), all (-0.5f));
    const __m128i general = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (all (1.4426950216e+00f), x), rounding));
    // k = 0 and k = -1 through the general reduction give their own ways' hi and lo exactly (x - 0, x + ln2Hi, -ln2Lo).
    const __m128i k = _mm_and_si128 (reduced, _mm_or_si128 (_mm_andnot_si128 (byOneLn2, general), byOneLn2));
    const __m128 t = _mm_cvtepi32_ps (k);
    const __m128 hi = _mm_sub_ps (x, _mm_mul_ps (t, all (6.9313812256e-01f)));
    const __m128 lo = _mm_mul_ps (t, all (9.0580006145e-06f));
    const __m128 r = _mm_sub_ps (hi, lo);
    const __m128 c = _mm_sub_ps (_mm_sub_ps (hi, r), lo);

    const __m128 halfX = _mm_mul_ps (all (0.5f), r);
    const __m128 hxs = _mm_mul_ps (r, halfX);
    __m128 r1 = _mm_add_ps (all (4.0082177293e-06f), _mm_mul_ps (hxs, all (-2.0109921195e-07f)));
    r1 = _mm_add_ps (all (-7.9365076090e-05f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (all (1.5873016091e-03f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (all (-3.3333335072e-02f), _mm_mul_ps (hxs, r1));
    r1 = _mm_add_ps (all (1.0f), _mm_mul_ps (hxs, r1));
    const __m128 tt = _mm_sub_ps (all (3.0f), _mm_mul_ps (r1, halfX));
    const __m128 e = _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, tt), _mm_sub_ps (all (6.0f), _mm_mul_ps (r, tt))));
    const __m128 unreduced = _mm_sub_ps (r, _mm_sub_ps (_mm_mul_ps (r, e), hxs));

    const __m128 e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (r, _mm_sub_ps (e, c)), c), hxs);
    const __m128 byMinusOne = _mm_sub_ps (_mm_mul_ps (all (0.5f), _mm_sub_ps (r, e2)), all (0.5f));
    const __m128i exponentStep = _mm_slli_epi32 (k, 23);
    const auto raised = [exponentStep] (__m128 y)
    { return floatsOf (_mm_add_epi32 (bitsOf (y), exponentStep)); };
    const __m128 twoToMinusK = floatsOf (_mm_slli_epi32 (_mm_sub_epi32 (lanesOf (0x7f), k), 23));
    const __m128 farOut = _mm_sub_ps (raised (_mm_sub_ps (all (1.0f), _mm_sub_ps (e2, r))), all (1.0f));
    const __m128 belowTwentyThree = raised (_mm_sub_ps (_mm_sub_ps (all (1.0f), twoToMinusK), _mm_sub_ps (e2, r)));
    const __m128 upTo56 = raised (_mm_add_ps (_mm_sub_ps (r, _mm_add_ps (e2, twoToMinusK)), all (1.0f)));

    const __m128i isFarOut = _mm_or_si128 (_mm_cmplt_epi32 (k, lanesOf (-1)), _mm_cmpgt_epi32 (k, lanesOf (56)));
    __m128 y = choose (_mm_cmpgt_epi32 (k, lanesOf (22)), upTo56, belowTwentyThree);
    y = choose (isFarOut, farOut, y);
    y = choose (byOneLn2, byMinusOne, y);
    y = choose (reduced, y, unreduced);
    return choose (_mm_cmplt_epi32 (argumentBits, lanesOf (0x33000000)), x, y);
}

inline __m128 tanhOfFour (__m128 x) noexcept
{
    const auto all = [] (float value)
    { return _mm_set1_ps (value); };
    const __m128i magnitudeBits = _mm_and_si128 (bitsOf (x), lanesOf (0x7fffffff));
    const __m128 sign = floatsOf (_mm_andnot_si128 (lanesOf (0x7fffffff), bitsOf (x)));
    const __m128 a = floatsOf (magnitudeBits);
    const __m128i fromOne = _mm_cmpgt_epi32 (magnitudeBits, lanesOf (0x3f7fffff));

    const __m128 twiceA = _mm_mul_ps (all (2.0f), a);
    const __m128 argument = _mm_xor_ps (twiceA, _mm_andnot_ps (floatsOf (fromOne), all (-0.0f)));
    const __m128 t = expm1OfFour (argument, bitsOf (twiceA), fromOne);
    const __m128 fromOneOn = _mm_sub_ps (all (1.0f), _mm_div_ps (all (2.0f), _mm_add_ps (t, all (2.0f))));
    const __m128 belowOne = _mm_div_ps (_mm_xor_ps (t, all (-0.0f)), _mm_add_ps (t, all (2.0f)));
    __m128 z = choose (fromOne, fromOneOn, belowOne);
    z = choose (_mm_cmpgt_epi32 (magnitudeBits, lanesOf (0x41afffff)), all (1.0f), z);
    z = _mm_xor_ps (z, sign);

    // Below 2^-55 (zero included) x (1 + x); infinities and NaN 1 / x +- 1.
    z = choose (_mm_cmplt_epi32 (magnitudeBits, lanesOf (0x24000000)), _mm_mul_ps (x, _mm_add_ps (all (1.0f), x)), z);
    const __m128 edge = _mm_add_ps (_mm_div_ps (all (1.0f), x), _mm_xor_ps (all (1.0f), sign));
    return choose (_mm_cmpgt_epi32 (magnitudeBits, lanesOf (0x7f7fffff)), edge, z);
}
#endif
} // namespace detail

inline float tanh (float x) noexcept
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t> (x);
    const std::uint32_t magnitudeBits = bits & 0x7fffffffu;
    const bool negative = (bits >> 31) != 0;
    if (magnitudeBits >= 0x7f800000u) // infinite or NaN
        return negative ? 1.0f / x - 1.0f : 1.0f / x + 1.0f;
    if (magnitudeBits == 0)
        return x;
    if (magnitudeBits < 0x24000000u) // |x| < 2^-55
        return x * (1.0f + x);

    const float a = std::bit_cast<float> (magnitudeBits);
    float z;
    if (magnitudeBits >= 0x41b00000u) // |x| >= 22
    {
        z = 1.0f;
    }
    else if (magnitudeBits >= 0x3f800000u) // |x| >= 1
    {
        const float t = detail::expm1 (2.0f * a);
        z = 1.0f - 2.0f / (t + 2.0f);
    }
    else
    {
        const float t = detail::expm1 (-2.0f * a);
        z = -t / (t + 2.0f);
    }
    return negative ? -z : z;
}

/** Each value replaced by its tanh. */
inline void tanhOfEach (float* values, int count) noexcept
{
    int i = 0;
#if CORVANE_FLOAT_LANES_SSE2
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps (values + i, detail::tanhOfFour (_mm_loadu_ps (values + i)));
#endif
    for (; i < count; ++i)
        values[i] = tanh (values[i]);
}
} // namespace LibraryTanh
