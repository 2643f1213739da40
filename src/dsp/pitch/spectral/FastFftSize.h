#pragma once

#include <cstddef>

namespace spectral::linear
{
/** The smallest complex FFT size at or above s that the kernels transform quickly: a power of two
    times 1, 3, 5, 6 or 8. The power of two is at least 16 once s exceeds 8, and an odd factor of 7
    is raised to 8, so every planned size factors into radix-2/4 stages and one radix-3 or radix-5 pass.
*/
constexpr std::size_t fastComplexSize (std::size_t s) noexcept
{
    std::size_t power = 1;

    while (power < 16 && power < s)
        power *= 2;

    while (8 * power < s)
        power *= 2;

    auto multiple = (s + power - 1) / power;

    if (multiple == 7)
        multiple = 8;

    return multiple * power;
}

/** The fast size for a real transform of at least n samples: twice the fast complex size of ceil(n / 2). */
constexpr std::size_t fastRealSize (std::size_t n) noexcept
{
    return 2 * fastComplexSize ((n + 1) / 2);
}
} // namespace spectral::linear
