#pragma once

#include <algorithm>
#include <cmath>

// The level detectors of the EQ's dynamic bands (Colour and Cleanup): a mean-square envelope with attack and release,
// its level in dB, and the one-pole glide of a band's gain toward its target.
namespace EqDetector
{
/** The coefficients of one detector, per sample at the stage's rate. */
struct Timing
{
    float attack, release, gainSmoothing;
};

/** The envelope follows power (a squared sample) with the attack coefficient while rising, the release otherwise. */
inline void follow (float& envelope, float power, const Timing& t) noexcept
{
    const float c = power > envelope ? t.attack : t.release;
    envelope = c * envelope + (1.0f - c) * power;
}

/** The level of a mean-square envelope, 20 log10 of its root, never below -90 dB. */
inline float levelDb (float envelope) noexcept
{
    return envelope > 0.0f ? std::max (-90.0f, 10.0f * std::log10 (envelope)) : -90.0f;
}

/** The linear gain of a level in dB (the detectors' gains are never silent). */
inline float toGain (float decibels) noexcept
{
    return std::exp (decibels * 0.115129255f); // ln(10) / 20
}

/** A band's gain moves one sample toward its target. */
inline void glide (float& gain, float target, const Timing& t) noexcept
{
    gain = gain * t.gainSmoothing + target * (1.0f - t.gainSmoothing);
}

/** Broadband levels at or below this let the dynamic bands relax toward unity. */
inline constexpr float quietLevelDb = -58.0f;

/** Amounts at or below this leave a dynamic band idle. */
inline constexpr float idleAmount = 0.001f;
} // namespace EqDetector
