#pragma once

/** The cubic ease 3x² - 2x³ of an amount in 0..1: 0 and 1 at the ends, flat at both. */
inline float smoothstep (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
}
