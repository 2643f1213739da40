#pragma once

#include <array>

namespace ZuvovIvez
{

/** Linear prediction of order 21 from 64 samples of context, fitted by Burg's method: what the de-click's wide
    repairs extrapolate into a damaged stretch from either side. Works on the caller's stack; never allocates. */
namespace BurgPrediction
{
inline constexpr int order = 21;
inline constexpr int contextLength = 64;
inline constexpr float limit = 1.5f; // every predicted sample is held within +-limit

using Context = std::array<float, contextLength>;
using Coefficients = std::array<double, order + 1>; // the prediction-error filter, a[0] = 1

/** Fits the filter to the context (oldest sample first). */
Coefficients fit (const Context& context) noexcept;

/** Continues the context by count samples (at most 64): out[j] = -(sum over i = 1..order of a[i] y[j - i]), where y
    is the context followed by the predictions so far, each clamped to +-limit. */
void extend (const Context& context, const Coefficients& a, float* out, int count) noexcept;
} // namespace BurgPrediction

} // namespace ZuvovIvez
