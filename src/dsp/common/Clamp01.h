#pragma once

#include <algorithm>

/** An amount held within 0..1. */
inline float clamp01 (float amount) noexcept
{
    return std::clamp (amount, 0.0f, 1.0f);
}
