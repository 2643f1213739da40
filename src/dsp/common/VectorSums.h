#pragma once

#include <array>
#include <cstddef>

/** Sums of products over two runs of floats. Each keeps eight partial sums, one per lane, so that the compiler can
    hold them in vector registers (a single running sum would tie every addition to the one before); the result is the
    same for the same input every time. */
namespace VectorSums
{
template <typename Term>
float accumulate (const float* a, const float* b, int count, Term&& term) noexcept
{
    constexpr int lanes = 8;
    std::array<float, lanes> partial {};
    int i = 0;
    for (; i + lanes <= count; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            partial[(size_t) lane] += term (a[i + lane], b[i + lane]);

    float sum = 0.0f;
    for (; i < count; ++i)
        sum += term (a[i], b[i]);
    for (float p : partial)
        sum += p;
    return sum;
}

/** The sum of a[i] x b[i]. */
inline float dot (const float* a, const float* b, int count) noexcept
{
    return accumulate (a, b, count, [] (float x, float y)
                       { return x * y; });
}

/** The sum of (a[i] - b[i])^2. */
inline float squaredDistance (const float* a, const float* b, int count) noexcept
{
    return accumulate (a, b, count, [] (float x, float y)
                       { return (x - y) * (x - y); });
}
} // namespace VectorSums
