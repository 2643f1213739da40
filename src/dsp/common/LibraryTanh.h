#pragma once

#include <bit>
#include <cstdint>

/** The hyperbolic tangent of a float by the C library's own single-precision algorithm (GNU libc's, from fdlibm),
    written inline: the same operations in the same order, so bit for bit what std::tanh returns there, without the
    two calls (tanhf, then expm1f) and the range checks that a tanh does not need. The saturators that call it per
    sample keep their output exactly.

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
} // namespace LibraryTanh
