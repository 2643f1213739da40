#pragma once

#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A spoken take with mouth clicks at known places, and the same take without them: speech-like voiced syllables
// (formants, 110 to 180 Hz) and sibilants between pauses over a noise floor, with clicks inside the syllables whose peak stands 4 to
// 8 dB above the voice's own peak around them, and clicks in the pauses. A mouth click is a short decaying ring of
// 2.5 to 7 kHz, a tenth to a third of a millisecond long, with a random phase.
namespace MouthClickTake
{
struct Click
{
    int at = 0;           // first sample
    bool inVoice = false; // inside a syllable, else in a pause
};

struct Take
{
    juce::AudioBuffer<float> clean, clicked;
    std::vector<Click> clicks; // ascending
};

inline constexpr int clickLength = 96;

/** The largest magnitude of a channel-0 stretch, clipped to the buffer. */
inline float peakAround (const juce::AudioBuffer<float>& audio, int centre, int reach)
{
    const int from = std::max (0, centre - reach);
    return audio.getMagnitude (0, from, std::min (audio.getNumSamples(), centre + reach) - from);
}

/** One mouth click added at a sample, its own peak at `peak`. */
inline void addClick (juce::AudioBuffer<float>& audio, int at, float peak, double rate, juce::Random& random)
{
    const double hz = 2500.0 + 4500.0 * random.nextDouble();
    const double decay = (0.1 + 0.23 * random.nextDouble()) * 0.001 * rate; // samples
    const double phase = juce::MathConstants<double>::twoPi * random.nextDouble();
    std::vector<double> ring ((size_t) clickLength);
    double largest = 0.0;
    for (int k = 0; k < clickLength; ++k)
    {
        ring[(size_t) k] = std::exp (-k / decay) * std::sin (juce::MathConstants<double>::twoPi * hz * k / rate + phase);
        largest = std::max (largest, std::abs (ring[(size_t) k]));
    }
    for (int k = 0; k < clickLength && at + k < audio.getNumSamples(); ++k)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.setSample (ch, at + k, audio.getSample (ch, at + k) + (float) (peak * ring[(size_t) k] / largest));
}

/** Sibilants between the syllables: hisses of 60 to 150 ms (white noise differenced twice, so that it lies mostly
    above 4 kHz) rising and falling over 10 ms, about every 0.6 to 1.2 s where nothing is voiced. */
inline void addHisses (juce::AudioBuffer<float>& audio, double rate, juce::int64 seed)
{
    juce::Random random (seed);
    const int ramp = (int) (0.01 * rate);
    for (int at = (int) (0.5 * rate); at < audio.getNumSamples() - (int) (0.2 * rate); at += (int) ((0.6 + 0.6 * random.nextDouble()) * rate))
    {
        const int length = (int) ((0.06 + 0.09 * random.nextDouble()) * rate);
        if (peakAround (audio, at + length / 2, length) > 0.01f)
            continue;

        const float level = 0.01f + 0.03f * random.nextFloat();
        float previous = 0.0f, previousSlope = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            const float x = random.nextFloat() * 2.0f - 1.0f;
            const float slope = x - previous;
            const float envelope = (float) std::min ({ 1.0, (double) i / ramp, (double) (length - i) / ramp });
            audio.setSample (0, at + i, audio.getSample (0, at + i) + level * envelope * (slope - previousSlope));
            previous = x;
            previousSlope = slope;
        }
    }
}

/** `seconds` of the take at `rate`, deterministic from the seed. */
inline Take make (double seconds, double rate, juce::int64 seed)
{
    const int n = (int) (seconds * rate);
    Take take;
    take.clean = Signals::speechLikeBursts (1, n, rate, seed);
    const auto floorNoise = Signals::noise (seed + 1, 1, n, 0.0017f); // about -60 dBFS RMS
    take.clean.addFrom (0, 0, floorNoise, 0, 0, n);
    addHisses (take.clean, rate, seed + 3);
    take.clicked.makeCopyOf (take.clean);

    juce::Random random (seed + 2);
    const int voiceReach = (int) (0.005 * rate), pauseReach = (int) (0.03 * rate);
    for (int at = (int) (0.2 * rate); at < n - (int) (0.2 * rate); at += (int) ((0.06 + 0.1 * random.nextDouble()) * rate))
    {
        const float voicePeak = peakAround (take.clean, at, voiceReach);
        const bool inVoice = voicePeak > 0.05f;
        const bool inPause = peakAround (take.clean, at, pauseReach) < 0.01f;
        if (! inVoice && ! inPause)
            continue;

        const float aboveDb = 4.0f + 4.0f * random.nextFloat();
        const float peak = inVoice ? voicePeak * std::pow (10.0f, aboveDb / 20.0f) : 0.05f + 0.25f * random.nextFloat();
        addClick (take.clicked, at, peak, rate, random);
        take.clicks.push_back ({ at, inVoice });
        at += (int) (0.1 * rate);
    }
    return take;
}
} // namespace MouthClickTake
