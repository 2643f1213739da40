#pragma once

#include <array>
#include <cmath>

namespace ZuvovIvez
{

/** The trapezoidal state-variable section the de-click runs in its detector high-pass and its output crossover, and
    the fourth-order split made of three of them. Plain functions over caller-held states; never allocate. */
namespace StateVariableSplit
{
struct Coefficients
{
    float g = 0.0f; // tan(pi x fc / rate)
    float k = 0.0f; // damping: 1.41421 is Butterworth
    float h = 0.0f; // 1 / (1 + g (g + k))
};

/** The coefficients of a section with its corner at cutoffHz, computed in double precision. */
inline Coefficients make (double cutoffHz, double sampleRate, float damping) noexcept
{
    const auto g = std::tan (3.14159265358979323846 * cutoffHz / sampleRate);
    return { (float) g, damping, (float) (1.0 / (1.0 + g * (g + (double) damping))) };
}

struct Outputs
{
    float low = 0.0f;
    float high = 0.0f;
};

/** One sample through one section with its two states. */
inline Outputs runSection (const Coefficients& c, float u, float& s1, float& s2) noexcept
{
    const float bp = (s1 + c.g * (u - s2)) * c.h;
    const float lp = s2 + c.g * bp;
    s1 = 2.0f * bp - s1;
    s2 = 2.0f * lp - s2;
    return { lp, u - c.k * bp - lp };
}

/** The states of a split: sections 1, 2 and 3, (s1, s2) each. */
using SplitState = std::array<float, 6>;

/** One sample through the fourth-order split: section 1 divides the input, section 2 low-passes its low output and
    section 3 high-passes its high output. With Butterworth damping the two bands add up to an all-pass. */
inline Outputs split (const Coefficients& c, float x, SplitState& s) noexcept
{
    const auto first = runSection (c, x, s[0], s[1]);
    return { runSection (c, first.low, s[2], s[3]).low, runSection (c, first.high, s[4], s[5]).high };
}
} // namespace StateVariableSplit

} // namespace ZuvovIvez
