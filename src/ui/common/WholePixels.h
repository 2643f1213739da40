#pragma once

/** Rounding a coordinate to whole pixels as (int) std::floor and (int) std::ceil do for a value well within an int's
    range, without the library call (or the long inline sequence) the compiler's baseline makes of them. */
namespace WholePixels
{
/** The largest whole number not above v. */
inline int floorToInt (float v) noexcept
{
    const auto truncated = (int) v;
    return v < (float) truncated ? truncated - 1 : truncated;
}

/** The smallest whole number not below v. */
inline int ceilToInt (float v) noexcept
{
    const auto truncated = (int) v;
    return (float) truncated < v ? truncated + 1 : truncated;
}
} // namespace WholePixels
