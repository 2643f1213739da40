#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Levels in dB and linear gains, through the framework's conversions, with the system's one silence rule:
    -100 dB and below is silence (gain 0), and a gain of 0 or less reads as the floor. */
namespace DecibelGain
{
inline constexpr float silenceDb = -100.0f;

/** The linear gain of a level in dB; 0 at -100 dB and below. */
template <typename Type>
Type toGain (Type decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels, Type (silenceDb));
}

/** 20 log10 of a linear gain, never below floorDb; floorDb for a gain of 0 or less. */
template <typename Type>
Type fromGain (Type gain, Type floorDb = Type (silenceDb)) noexcept
{
    return juce::Decibels::gainToDecibels (gain, floorDb);
}
} // namespace DecibelGain
