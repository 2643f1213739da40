#pragma once

#include "dsp/common/BiquadSection.h"
#include "dsp/common/FloatLanes.h"

#include <limits>

/** Four second-order sections side by side, one per lane, in BiquadSection's transposed direct form II: each lane
    gives bit for bit what a BiquadSection with that lane's coefficients gives. */
namespace BiquadLanes
{
struct Coefficients
{
    FloatLanes4 b0, b1, b2, a1, a2;
};

/** Lanes 0 and 1 from one section's coefficients, lanes 2 and 3 from another's. */
inline Coefficients pairs (const BiquadSection::Coefficients& first, const BiquadSection::Coefficients& second) noexcept
{
    return { FloatLanes4::of (first.b0, first.b0, second.b0, second.b0), FloatLanes4::of (first.b1, first.b1, second.b1, second.b1),
             FloatLanes4::of (first.b2, first.b2, second.b2, second.b2), FloatLanes4::of (first.a1, first.a1, second.a1, second.a1),
             FloatLanes4::of (first.a2, first.a2, second.a2, second.a2) };
}

struct State
{
    FloatLanes4 s1 = FloatLanes4::all (0.0f), s2 = FloatLanes4::all (0.0f);
};

inline FloatLanes4 process (const Coefficients& c, State& state, FloatLanes4 x) noexcept
{
    const auto y = c.b0 * x + state.s1;
    state.s1 = c.b1 * x - c.a1 * y + state.s2;
    state.s2 = c.b2 * x - c.a2 * y;
    return y;
}

/** For the end of a block: a state within +-1e-8 becomes 0, as the framework's filters snap theirs to keep
    denormals away, and so does one that is not finite, so that one bad sample is forgotten by the block's end. */
inline void settle (State& state) noexcept
{
    const auto tiny = FloatLanes4::all (1.0e-8f), infinite = FloatLanes4::all (std::numeric_limits<float>::infinity());
    const auto zero = FloatLanes4::all (0.0f);
    for (auto* s : { &state.s1, &state.s2 })
    {
        const auto size = magnitude (*s);
        *s = select ((size > tiny) & (size < infinite), *s, zero);
    }
}
} // namespace BiquadLanes
