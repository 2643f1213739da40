/*
 * Reads the output section, turning both gains from decibels into linear factors and holding the
 * limiter's controls in range.
 */
#include "processor/settings/OutputSettings.h"

#include "dsp/common/DecibelGain.h"
#include "processor/RawParamReading.h"

#include <algorithm>

OutputSettings OutputSettings::read (const RawParamCache& p) noexcept
{
    OutputSettings s;
    s.outputGain = DecibelGain::toGain (valueOf (p.outputGainDb));
    // The limits equal -40 dB and +40 dB, so even -100 dB leaves a factor of 0.01 instead of
    // silence.
    s.pushGain = std::clamp (DecibelGain::toGain (valueOf (p.outputLoudness)), 0.01f, 100.0f);
    s.outputOn = isOn (p.outputOn);
    s.limiterOn = isOn (p.limiterOn);
    s.limiterCeilingDb = clampedValueOf (p.limiterCeilingDb, -12.0f, 0.0f);
    s.limiterReleaseMs = clampedValueOf (p.limiterReleaseMs, 20.0f, 500.0f);
    s.limiterLookaheadMs = clampedValueOf (p.limiterLookaheadMs, 0.0f, 5.0f);
    return s;
}
