#pragma once

#include <algorithm>
#include <cmath>

/** The time-based easing of animated interface values. Each animated block keeps the time it last ran (seconds, 0
    while it never ran) and moves its values by one-pole steps over the time since then. */
namespace UiSmoothing
{
constexpr double firstStep = 1.0 / 30.0;
constexpr double shortestStep = 1.0 / 240.0;
constexpr double longestStep = 1.0 / 15.0;

/** The step of a block that last ran at `last`: now - last (a first step of 1/30 s when it never ran), limited to
    shortestStep..longest. */
inline double stepSince (double last, double now, double longest = longestStep) noexcept
{
    return std::clamp (last > 0.0 ? now - last : firstStep, shortestStep, longest);
}

/** The share of the way to a target that a one-pole step covers at a rate per second: 1 - exp(-rate x dt). */
inline float atRate (double ratePerSecond, double dt) noexcept
{
    return (float) (1.0 - std::exp (-ratePerSecond * dt));
}

/** The same share with a time constant: 1 - exp(-dt / tau). */
inline float withTimeConstant (double tau, double dt) noexcept
{
    return (float) (1.0 - std::exp (-dt / tau));
}

/** Moves the value that share of the way to the target. */
inline void approach (float& value, float target, float share) noexcept
{
    value += (target - value) * share;
}

/** Advances a phase in radians by turnsPerSecond x 2 pi x dt and keeps it within 0..2 pi. */
inline void advancePhase (float& phase, double turnsPerSecond, double dt) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    auto next = (double) phase + turnsPerSecond * twoPi * dt;
    if (next >= twoPi)
        next = std::fmod (next, twoPi);
    phase = (float) next;
}
} // namespace UiSmoothing

/** A meter's peak with hold: a level above it takes over and stays for the hold time, then the peak falls. */
struct HeldPeak
{
    float value = 0.0f;
    double holdUntil = 0.0; ///< seconds

    /** Takes a level above the peak and holds it until now + holdSeconds; once the hold is over, falls by `fall`. */
    void follow (float level, double now, double holdSeconds, float fall) noexcept
    {
        if (level > value)
        {
            value = level;
            holdUntil = now + holdSeconds;
        }
        else if (now >= holdUntil)
        {
            drop (fall);
        }
    }

    /** Falls by that much at once, not below 0. */
    void drop (float amount) noexcept { value = std::max (0.0f, value - amount); }
};
