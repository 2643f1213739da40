#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

/** Gives a linear ramp a new target the way current framework versions do: a target approximately equal to the
    present one (apart by at most the smallest normal float, or by at most 2^-23 of the larger magnitude) is ignored,
    any other restarts the ramp from the current value over its full length. */
inline void setRampTarget (juce::SmoothedValue<float>& ramp, float target) noexcept
{
    const float present = ramp.getTargetValue();
    const float difference = std::abs (target - present);
    if (difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (target), std::abs (present)))
        return;

    ramp.setTargetValue (target);
}
