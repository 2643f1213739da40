#pragma once

#include <cstdint>
#include <cstring>

/** Exponentials and logarithms in single precision at a fraction of the standard library's cost, for gain computers
    and soft clippers that run per sample. Each function is branch-free arithmetic on its own argument, so a loop of
    them over an array runs in vector lanes, and every element gets the same result in any lane or position. Tested
    bounds: exp2 within 2e-7 of the exact value (relative), log2 within 1.5e-7 for normal positive floats
    (absolute, relative to the result beyond 1), tanh within 2e-7 (absolute); gains of levels in dB within 1e-6
    (relative) and levels of gains within 1e-5 dB.

    Choices between floats go through select: the compiler keeps a conditional choice of a float that is computed
    further as a branch (it may not raise a floating-point exception the branch would not), which stops the loop's
    vectorisation; select chooses by the bits. */
namespace ApproxMath
{
namespace detail
{
inline float fromBits (std::int32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

inline std::int32_t toBits (float value) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace detail

/** condition ? a : b, without a branch. */
inline float select (bool condition, float a, float b) noexcept
{
    const std::int32_t mask = -(std::int32_t) condition;
    return detail::fromBits ((detail::toBits (a) & mask) | (detail::toBits (b) & ~mask));
}

/** The smaller of a and b (b when either is NaN), without a branch. */
inline float min (float a, float b) noexcept
{
    return select (a < b, a, b);
}

/** 2^x for x in -126 ... 127; an x beyond that range is taken as the nearer end, NaN as the lower end. */
inline float exp2 (float x) noexcept
{
    x = select (x > -126.0f, x, -126.0f);
    x = select (x < 127.0f, x, 127.0f);

    // x = n + f with n whole and |f| <= 1/2: adding 1.5 x 2^23 rounds x to a whole number in the low bits.
    constexpr float roundingShift = 12582912.0f;
    const float shifted = x + roundingShift;
    const float f = x - (shifted - roundingShift);
    const std::int32_t n = detail::toBits (shifted) - detail::toBits (roundingShift);

    // 2^f = e^(f ln 2), its Taylor series to the seventh power (the rest is below 6e-9 for |f| <= 1/2).
    constexpr float c1 = 0.693147181f, c2 = 0.240226507f, c3 = 0.0555041087f, c4 = 0.00961812911f,
                    c5 = 0.00133335581f, c6 = 0.000154035304f, c7 = 0.0000152527338f;
    const float twoToF = 1.0f + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * (c6 + f * c7))))));
    return twoToF * detail::fromBits ((n + 127) << 23);
}

/** log2 x for a normal positive x; any other argument gives a finite value without meaning, so callers test x. */
inline float log2 (float x) noexcept
{
    const std::int32_t bits = detail::toBits (x);
    std::int32_t exponent = (bits >> 23) - 127;
    std::int32_t mantissaBits = (bits & 0x007fffff) | 0x3f800000; // 1 <= m < 2

    // A mantissa above the square root of 2 is halved, so that m lies within 1/sqrt 2 ... sqrt 2.
    const bool upper = mantissaBits > 0x3fb504f3;
    mantissaBits -= upper ? 0x00800000 : 0;
    exponent += upper ? 1 : 0;

    // ln m = 2 atanh t with t = (m - 1) / (m + 1), |t| <= 0.172: its series to t^9 (the rest is below 3e-9).
    const float m = detail::fromBits (mantissaBits);
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float lnM = 2.0f * t * (1.0f + t2 * (0.333333333f + t2 * (0.2f + t2 * (0.142857143f + t2 * 0.111111111f))));
    return (float) exponent + lnM * 1.44269504f;
}

/** tanh x through one exponential; exactly +-1 far from 0. */
inline float tanh (float x) noexcept
{
    return 1.0f - 2.0f / (exp2 (2.88539008f * x) + 1.0f); // e^(2x) = 2^(2x log2 e)
}

/** 20 log10 of a gain, never below floorDb; floorDb for a gain of 0 or less (as DecibelGain::fromGain). */
inline float gainToDecibels (float gain, float floorDb) noexcept
{
    const float decibels = 6.02059991f * log2 (gain);
    return select ((gain > 0.0f) & (decibels > floorDb), decibels, floorDb);
}

/** 10 log10 of a power, never below floorDb; floorDb for a power of 0 or less: the level in dB of its square root. */
inline float powerToDecibels (float power, float floorDb) noexcept
{
    const float decibels = 3.01029996f * log2 (power);
    return select ((power > 0.0f) & (decibels > floorDb), decibels, floorDb);
}

/** The gain of a level in dB; 0 at -100 dB and below (as DecibelGain::toGain). */
inline float decibelsToGain (float decibels) noexcept
{
    const float gain = exp2 (0.166096405f * decibels); // 10^(dB / 20) = 2^(dB log2 10 / 20)
    return select (decibels > -100.0f, gain, 0.0f);
}
} // namespace ApproxMath
