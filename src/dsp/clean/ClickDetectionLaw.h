#pragma once

#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

/** The law both per-sample click detectors follow, the de-click's own on the audio thread and the click analysis's
    over a capture: a click is a short run of first differences (slopes) that stand out both from their own envelope
    and from the level of the signal before it, with a sharp bend (second difference) in it. */
namespace ClickDetectionLaw
{
inline constexpr float restingEnvelope = 1.0e-6f;

/** The thresholds at a detection sensitivity 0..1 (higher finds more). */
struct Thresholds
{
    float slopeContrast = 0.0f; // a slope over its envelope, to start or extend an event
    float slopeLevel = 0.0f;    // a slope over the signal's RMS, as well
    float bendContrast = 0.0f;  // the largest bend over its envelope, to accept an event

    static Thresholds at (float sensitivity) noexcept
    {
        const float strictness = 1.0f - sensitivity;
        return { 8.0f * strictness + 3.0f, 12.0f * strictness + 4.0f, 6.0f * strictness + 2.5f };
    }
};

/** The one-pole increments of the three envelopes at a rate: the signal's power (2 ms up, 200 ms down), the absolute
    slope (8 ms, 120 ms) and the absolute bend (12 ms, 120 ms). */
struct Followers
{
    float levelRise = 0.0f, levelFall = 0.0f;
    float slopeRise = 0.0f, slopeFall = 0.0f;
    float bendRise = 0.0f, bendFall = 0.0f;

    static Followers at (double sampleRate) noexcept
    {
        return { OnePole::increment (0.002, sampleRate), OnePole::increment (0.2, sampleRate),
                 OnePole::increment (0.008, sampleRate), OnePole::increment (0.12, sampleRate),
                 OnePole::increment (0.012, sampleRate), OnePole::increment (0.12, sampleRate) };
    }
};

/** One envelope step toward the input, with one increment while the input is above it, the other below; an envelope
    that would not stay finite rests instead. */
inline float follow (float envelope, float input, float rise, float fall) noexcept
{
    const float next = envelope + (input - envelope) * (input > envelope ? rise : fall);
    return std::isfinite (next) ? next : restingEnvelope;
}

/** What the thresholds are divided by at a level (RMS): below 0.02 the detector grows up to 1.4 times more
    sensitive. */
inline float quietGain (float rms) noexcept
{
    return rms <= 0.001f ? 1.0f : std::clamp (0.02f / rms, 1.0f, 1.4f);
}
} // namespace ClickDetectionLaw

} // namespace ZuvovIvez
