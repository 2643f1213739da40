/*
 * Sizes, clears and reads the per-channel delay rings; the length is a power of two, so a bit mask
 * can replace a modulo in the wrapping.
 */
#include "dsp/engine/TapeDelayRing.h"

#include <algorithm>
#include <cmath>

int TapeDelayRing::lengthFor (double sampleRate) noexcept
{
    const double needed = 0.005 * std::max (sampleRate, 1.0) + 0.6 + 4.0;
    // Doubling starts only above about 408 kHz; 48000 Hz needs 244.6 samples and stays at 2048.
    int length = shortestLength;
    while ((double) length < needed)
        length *= 2;
    return length;
}

void TapeDelayRing::prepare (double sampleRate)
{
    const int newLength = lengthFor (sampleRate);
    for (auto& ring : rings)
        ring.assign ((size_t) newLength, 0.0f);
    mask = newLength - 1;
    writePosition = 0;
}

float TapeDelayRing::read (int channel, int position, float delay) const noexcept
{
    const auto& ring = rings[(size_t) channel];
    // This may go negative: position 0 and delay 240.5 give -240.5, so i is -241, r is 0.5, and
    // the mask wraps i to 1807.
    const float back = (float) position - delay;
    const float floorBack = std::floor (back);
    const int i = (int) floorBack;
    const float r = back - floorBack;

    const float sm1 = ring[(size_t) ((i - 1) & mask)];
    const float s0 = ring[(size_t) (i & mask)];
    const float s1 = ring[(size_t) ((i + 1) & mask)];
    const float s2 = ring[(size_t) ((i + 2) & mask)];

    const float c1 = 0.5f * (s1 - sm1);
    const float c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
    const float c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
    return ((c3 * r + c2) * r + c1) * r + s0;
}
