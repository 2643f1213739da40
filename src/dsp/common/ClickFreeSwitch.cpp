/*
 * Turns two blocks into one, copying the selected side while idle and blending both during a fade.
 * fadeTo chooses the new side and the starting position; processMix moves that position on block
 * by block until it reaches the fade length and the switch settles. prepare sets that length in
 * samples, so it belongs before the first fade.
 */
#include "dsp/common/ClickFreeSwitch.h"

#include <algorithm>
#include <cmath>

void ClickFreeSwitch::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    fadeMs = 15.0;
    // At 48000 Hz this gives 720 samples. The floor of 1 keeps processMix from dividing by zero.
    fadeLength = std::max (1, (int) std::round (0.015 * newSampleRate));
}

void ClickFreeSwitch::selectImmediately (bool sideB) noexcept
{
    towardB = sideB;
    fadePosition = 0;
    fading.store (false, std::memory_order_relaxed);
}

void ClickFreeSwitch::fadeTo (bool sideB) noexcept
{
    if (towardB == sideB)
        return;

    const bool wasFading = fading.load (std::memory_order_relaxed);
    // With a length of 720, a reversal at 180 goes on from 540: the returning side had the gain
    // cos 22.5 degrees, about 0.924, and sin 67.5 degrees is the same. The inner minimum keeps the
    // result from going negative when prepare has shortened the length in mid-fade.
    fadePosition = wasFading ? fadeLength - std::min (fadeLength, fadePosition) : 0;
    towardB = sideB;
    fading.store (true, std::memory_order_relaxed);
}

void ClickFreeSwitch::processMix (juce::dsp::AudioBlock<float>& a,
                                  juce::dsp::AudioBlock<float>& b,
                                  juce::dsp::AudioBlock<float>& out) noexcept
{
    const auto numChannels = std::min ({ a.getNumChannels(), b.getNumChannels(), out.getNumChannels() });
    const auto numSamples = (int) std::min ({ a.getNumSamples(), b.getNumSamples(), out.getNumSamples() });

    if (! fading.load (std::memory_order_relaxed))
    {
        auto& source = towardB ? b : a;
        // A channel whose output already is the chosen source needs no copy.
        for (size_t ch = 0; ch < numChannels; ++ch)
            if (source.getChannelPointer (ch) != out.getChannelPointer (ch))
                juce::FloatVectorOperations::copy (out.getChannelPointer (ch), source.getChannelPointer (ch), numSamples);
        return;
    }

    // The gains are computed once per sample for all channels, a piece at a time.
    constexpr int pieceLength = 256;
    float newGains[pieceLength], oldGains[pieceLength];

    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int length = std::min (pieceLength, numSamples - start);

        for (int j = 0; j < length; ++j)
        {
            // Held at the fade's end, so later samples of the same block carry the new side at
            // full gain.
            const auto position = std::min (fadePosition + start + j, fadeLength);
            const double theta = ((double) position / (double) fadeLength) * juce::MathConstants<double>::halfPi;
            newGains[j] = (float) std::sin (theta);
            oldGains[j] = (float) std::cos (theta);
        }

        const float* gainsOfA = towardB ? oldGains : newGains;
        const float* gainsOfB = towardB ? newGains : oldGains;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const float* sourceA = a.getChannelPointer (ch) + start;
            const float* sourceB = b.getChannelPointer (ch) + start;
            float* destination = out.getChannelPointer (ch) + start;

            for (int j = 0; j < length; ++j)
                destination[j] = sourceA[j] * gainsOfA[j] + sourceB[j] * gainsOfB[j];
        }
    }

    // Advanced once, after the last piece, because each piece counts from the position at the
    // block's start.
    fadePosition += numSamples;
    if (fadePosition >= fadeLength)
        selectImmediately (towardB);
}
