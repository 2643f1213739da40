/*
 * Reads the few effect values that shape the tail and works out its length from them. The values
 * are taken as read, and tailLengthSeconds does the limiting.
 */
#include "processor/settings/TailSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>
#include <cmath>

TailSettings TailSettings::read (const RawParamCache& p) noexcept
{
    TailSettings s;
    s.effectOn = isOn (p.effectOn);
    s.reverbOn = isOn (p.effectReverbOn);
    s.reverbSize = valueOf (p.effectReverbSize);
    s.delayOn = isOn (p.effectDelayOn);
    s.delaySync = isOn (p.effectDelaySync);
    s.delayTimeMs = valueOf (p.effectDelayTimeMs);
    s.delayFeedback = valueOf (p.effectDelayFeedback);
    return s;
}

double tailLengthSeconds (const TailSettings& settings)
{
    if (! settings.effectOn)
        return 0.0;

    // A size of 0.5 gives 6 seconds.
    const double reverbTail = settings.reverbOn ? std::max (0.0, 8.0 * settings.reverbSize + 2.0) : 0.0;
    if (! settings.delayOn)
        return reverbTail;

    // With sync on, a fixed 3 seconds stands for the delay time, as no tempo is at hand here.
    const double baseSeconds = settings.delaySync ? 3.0 : settings.delayTimeMs * 0.001;
    const double feedback = std::clamp ((double) settings.delayFeedback, 0.0, 0.95);
    constexpr double logOfMinus60Db = -6.907755278982137; // ln 0.001
    // Solves feedback^n = 0.001 for n: 0.5 gives about 10 repeats, so 500 ms rings for about 5
    // seconds. Near zero feedback the quotient would shrink towards 0 and lose the single echo,
    // hence the 1.
    const double repeats = feedback > 0.0001 ? logOfMinus60Db / std::log (feedback) : 1.0;
    // At 0.95 there are about 135 repeats; 3 seconds each would make over 400 seconds, cut to 60.
    const double delayTail = std::clamp (baseSeconds * repeats, 0.0, 60.0);
    return std::max (delayTail, reverbTail);
}
