#pragma once

#include "support/HostSettings.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// A voice in a room with a known reverberation time: vowel bursts at known places, and their convolution with an
// exponentially decaying noise response. The de-room and the room analysis measure themselves on it.
namespace ReverberantVoice
{
using HostSettings::rate;
inline constexpr int burstLength = 12000;  // 250 ms vowels
inline constexpr int burstSpacing = 72000; // one every 1.5 s
inline constexpr int firstOnset = 14400;
inline constexpr int numBursts = 5;
inline constexpr int totalLength = firstOnset + numBursts * burstSpacing;

inline int onsetOf (int burst)
{
    return firstOnset + burst * burstSpacing;
}

inline int offsetOf (int burst)
{
    return onsetOf (burst) + burstLength;
}

/** Vowel bursts with 20 ms raised-cosine edges, silence between them. */
inline std::vector<float> vowelBursts()
{
    const auto vowel = Signals::harmonicComplex (1, burstLength, 140.0, rate, 0.4f);
    std::vector<float> voice ((size_t) totalLength, 0.0f);
    constexpr int edge = 960;

    for (int b = 0; b < numBursts; ++b)
        for (int i = 0; i < burstLength; ++i)
        {
            const auto ramp = (float) std::min ({ 1.0, (double) i / edge, (double) (burstLength - 1 - i) / edge });
            const auto shape = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * ramp);
            voice[(size_t) (onsetOf (b) + i)] = shape * vowel.getSample (0, i);
        }

    return voice;
}

/** The voice convolved with noise under an exponential decay of 60 dB in rt60 seconds (1.5 x rt60 long, starting after
    a 1 ms gap), the response scaled to an energy of 0.25. */
inline std::vector<float> reverberationOf (const std::vector<float>& voice, double rt60)
{
    juce::Random random (21);
    std::vector<double> response ((size_t) (1.5 * rt60 * rate), 0.0);
    double energy = 0.0;

    for (size_t n = 48; n < response.size(); ++n)
    {
        response[n] = (random.nextDouble() * 2.0 - 1.0) * std::exp (-6.9078 * (double) n / (rt60 * rate));
        energy += response[n] * response[n];
    }

    constexpr int order = 19;
    juce::dsp::FFT fft (order);
    const auto size = (size_t) fft.getSize();
    std::vector<float> a (2 * size, 0.0f), b (2 * size, 0.0f);
    std::copy (voice.begin(), voice.end(), a.begin());

    for (size_t n = 0; n < response.size(); ++n)
        b[n] = (float) (response[n] * std::sqrt (0.25 / energy));

    fft.performRealOnlyForwardTransform (a.data());
    fft.performRealOnlyForwardTransform (b.data());

    for (size_t k = 0; k <= size / 2; ++k)
    {
        const std::complex<float> x (a[2 * k], a[2 * k + 1]), y (b[2 * k], b[2 * k + 1]);
        const auto product = x * y;
        a[2 * k] = product.real();
        a[2 * k + 1] = product.imag();
    }

    fft.performRealOnlyInverseTransform (a.data());
    return { a.begin(), a.begin() + (long) voice.size() };
}

/** What a microphone in the room hears: the voice plus its reverberation. */
inline std::vector<float> wet (const std::vector<float>& voice, const std::vector<float>& reverberation)
{
    std::vector<float> sum (voice.size());

    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = voice[i] + reverberation[i];

    return sum;
}
} // namespace ReverberantVoice
