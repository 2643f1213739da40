/*
 * Steadies proposed values so that small changes between passes leave a setting alone.
 */
#include "ui/auto/AutoValueShaping.h"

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
    const float quantised = quantise (proposed, step);
    // With step 0.025 and hysteresis 0.032, a current 0.30 survives a proposed 0.33 (quantised to
    // 0.325) but yields to 0.34 (0.35).
    const float held = holdAgainst (current, bounded ? std::clamp (quantised, low, high) : quantised, hysteresis);
    return std::clamp (held, low, high);
}
} // namespace AutoValueShaping
