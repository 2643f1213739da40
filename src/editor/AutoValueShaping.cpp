/*
 * Rounds a proposed value to a step, ignores small changes and limits the result.
 */
#include "editor/AutoValueShaping.h"

#include <algorithm>
#include <cmath>

namespace AutoValueShaping
{
float quantise (float value, float step)
{
    return step > 0.0f ? std::round (value / step) * step : value;
}

float holdAgainst (float current, float proposed, float hysteresis)
{
    return std::abs (current - proposed) <= hysteresis ? current : proposed;
}

float Shape::apply (float current, float proposed) const
{
    // Clamped last, so even a held current value is brought into range.
    return std::clamp (holdAgainst (current, quantise (proposed, step), hysteresis), low, high);
}
} // namespace AutoValueShaping
