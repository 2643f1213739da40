/*
 * Advances the switch between two roads chunk by chunk: `begin` notes the road asked for and the
 * chunk length, and `fade` then shapes that chunk's output and moves the road in force once the
 * gain has reached zero. A silence hold set between the two calls is used up by `fade` before the
 * gain rises.
 */
#include "processor/RoadSwitch.h"

#include <algorithm>
#include <cmath>

float RoadSwitch::gainAt (int fadePosition) const noexcept
{
    // The product with halfPi comes first, so the division is done in double and not in integers.
    return (float) std::sin (juce::MathConstants<double>::halfPi * fadePosition / fadeLength);
}

void RoadSwitch::applyGain (juce::AudioBuffer<float>& processed, int start, int numSamples, float gain) noexcept
{
    if (numSamples <= 0 || gain == 1.0f)
        return;
    for (int ch = 0; ch < processed.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (processed.getWritePointer (ch, start), gain, numSamples);
}

void RoadSwitch::prepare (double sampleRate) noexcept
{
    // At 48 kHz this gives 96 samples; the minimum of 1 keeps `gainAt` from dividing by zero.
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
    // Repeating the same request leaves a running lead alone. Asking for the road in force again
    // cancels the switch, and the gain climbs back from where it stands.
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
        // A fully heard road passes untouched even in the chunk that uses up the lead: 1000
        // samples in chunks of 512 leave 488, then 0, and the fade starts in the third chunk.
        leadLeft = std::max (0, leadLeft - numSamples);
        if (position == fadeLength)
            return;
    }
    const bool fadingOut = leaving && leadLeft == 0;
    if (! fadingOut && position == fadeLength)
        return;

    // Fading out, the fade ends on the chunk's last sample, so the old road is heard up to then. Before the fade
    // moves (the old road heard, or the new one held silent) and once it has ended, one gain holds for the run.
    const int held = fadingOut ? std::max (0, numSamples - position) : std::min (silenceLeft, numSamples);
    if (! fadingOut)
        silenceLeft -= held;
    applyGain (processed, 0, held, gainAt (position));

    const int direction = fadingOut ? -1 : 1;
    // With a fade of 96 and chunks of 64, the first chunk moves from 96 to 32; the second holds 32
    // for 32 samples, then reaches 0 on its last.
    const int moving = std::min (numSamples - held, fadingOut ? position : fadeLength - position);
    for (int i = held; i < held + moving; ++i)
    {
        position += direction;
        applyGain (processed, i, 1, gainAt (position));
    }

    applyGain (processed, held + moving, numSamples - held - moving, gainAt (position));

    if (fadingOut && position == 0)
        inForce = wanted;
}
