#include "processor/RoadSwitch.h"

#include <algorithm>
#include <cmath>

void RoadSwitch::prepare (double sampleRate) noexcept
{
    fadeLength = std::max (1, (int) std::lround (0.002 * sampleRate));
    settleOn (inForce);
}

void RoadSwitch::settleOn (Road road) noexcept
{
    inForce = wanted = lastRun = road;
    position = fadeLength;
    leadLeft = silenceLeft = 0;
    switchedNow = false;
}

RoadSwitch::Road RoadSwitch::begin (Road asked, int leadSamples, int length) noexcept
{
    if (asked != wanted)
    {
        wanted = asked;
        leadLeft = asked != inForce ? std::max (0, leadSamples) : 0;
    }
    chunkLength = length;
    switchedNow = inForce != lastRun;
    lastRun = inForce;
    return inForce;
}

void RoadSwitch::fade (juce::AudioBuffer<float>& processed) noexcept
{
    const int numSamples = std::min (chunkLength, processed.getNumSamples());
    const bool leaving = wanted != inForce;
    if (leaving && leadLeft > 0)
    {
        leadLeft = std::max (0, leadLeft - numSamples);
        if (position == fadeLength)
            return;
    }
    const bool fadingOut = leaving && leadLeft == 0;
    if (! fadingOut && position == fadeLength)
        return;

    // Fading out, the fade ends on the chunk's last sample, so the old road is heard up to then.
    const int firstMoving = fadingOut ? std::max (0, numSamples - position) : 0;
    const int direction = fadingOut ? -1 : 1;
    for (int i = 0; i < numSamples; ++i)
    {
        if (silenceLeft > 0 && ! fadingOut)
            --silenceLeft;
        else if (i >= firstMoving)
            position = std::clamp (position + direction, 0, fadeLength);
        const auto gain = (float) std::sin (juce::MathConstants<double>::halfPi * position / fadeLength);
        for (int ch = 0; ch < processed.getNumChannels(); ++ch)
            processed.getWritePointer (ch)[i] *= gain;
    }

    if (fadingOut && position == 0)
        inForce = wanted;
}
