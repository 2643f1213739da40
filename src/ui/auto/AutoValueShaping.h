#pragma once

/** How every AUTO decision shapes a value before it writes it: quantised to a step, held against the parameter's
    current value by a hysteresis, then clamped to a safe range. */
namespace AutoValueShaping
{
/** The nearest multiple of `step` (halves away from zero); `value` itself when the step is not positive. */
float quantise (float value, float step);

/** `current` when it lies within `hysteresis` of `proposed`, else `proposed`. */
float holdAgainst (float current, float proposed, float hysteresis);

/** The whole shaping: quantise, hold, then clamp whichever value remains to low..high, so a current value outside
    the range is pulled into it. A bounded shape also brings the quantised proposal into low..high before it is held
    against the current value. */
struct Shape
{
    float step = 0.0f;
    float hysteresis = 0.0f;
    float low = 0.0f;
    float high = 1.0f;
    bool bounded = false;

    float apply (float current, float proposed) const;
};
} // namespace AutoValueShaping
