#pragma once

/** The sample itself when it is finite, else 0. x - x is 0 for a finite x and NaN for NaN and the infinities: a test
    without a branch, so loops over it vectorise. */
inline float finiteOrZero (float x) noexcept
{
    return x - x == 0.0f ? x : 0.0f;
}
