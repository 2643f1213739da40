#pragma once

#include "dsp/common/CookbookBiquad.h"

#include <cmath>

/** Second-order sections in single precision (transposed direct form II) with coefficients normalised by a0. An
    output that is not finite clears the section's state and comes out as 0, so one bad sample never silences the
    section for good. */
namespace BiquadSection
{
struct Coefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct State
{
    float s1 = 0.0f, s2 = 0.0f;
};

/** Single-precision copy of cookbook coefficients (already normalised by a0). */
inline Coefficients fromCookbook (const CookbookBiquad::Raw& raw) noexcept
{
    return { (float) raw[0], (float) raw[1], (float) raw[2], (float) raw[4], (float) raw[5] };
}

/** The values of a framework coefficient set of a second-order filter (b0, b1, b2, a1, a2; its a0 is 1). */
inline Coefficients fromFramework (const juce::dsp::IIR::Coefficients<float>& coefficients) noexcept
{
    const float* c = coefficients.getRawCoefficients();
    return { c[0], c[1], c[2], c[3], c[4] };
}

/** One sample without the check: for a run of samples after which the caller keeps the state finite. */
inline float processUnchecked (const Coefficients& c, State& state, float x) noexcept
{
    const float y = c.b0 * x + state.s1;
    state.s1 = c.b1 * x - c.a1 * y + state.s2;
    state.s2 = c.b2 * x - c.a2 * y;
    return y;
}

/** Clears a state that is no longer finite. */
inline void keepFinite (State& state) noexcept
{
    if (! std::isfinite (state.s1) || ! std::isfinite (state.s2))
        state = {};
}

inline float process (const Coefficients& c, State& state, float x) noexcept
{
    const float y = processUnchecked (c, state, x);
    if (std::isfinite (y))
        return y;

    state = {};
    return 0.0f;
}
} // namespace BiquadSection
