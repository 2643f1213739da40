#pragma once

#include "support/Signals.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

// A sung vowel with sibilant bursts over it, for the De-Esser's analysis and its AUTO pass. Deterministic: every
// burst's noise comes from a seed of its own.
namespace SibilantVoice
{
/** White noise from the seed through a band-pass resonance whose -3 dB edges are centre / 1.2 and 1.2 x centre (a
    sibilant's hiss is a resonance of the mouth, not a brick wall), at that RMS; white noise without a centre. */
inline std::vector<float> bandNoise (juce::int64 seed, int samples, double rate, double centreHz, float rms)
{
    juce::Random random (seed);
    std::vector<float> noise ((size_t) samples);
    for (auto& s : noise)
        s = random.nextFloat() * 2.0f - 1.0f;
    if (centreHz > 0.0)
    {
        juce::IIRFilter resonance;
        resonance.setCoefficients (juce::IIRCoefficients::makeBandPass (rate, centreHz, 1.0 / (1.2 - 1.0 / 1.2)));
        resonance.processSamples (noise.data(), samples);
    }
    double sum = 0.0;
    for (auto s : noise)
        sum += (double) s * s;
    const auto scale = (float) (rms / std::sqrt (sum / samples));
    for (auto& s : noise)
        s *= scale;
    return noise;
}

/** A sibilant: 120 ms of hiss around a centre (white without one), from a time on, at an RMS. */
struct Burst
{
    double startSeconds;
    double centreHz;
    float rms = 0.1f;
};

/** Bursts every 600 ms from a quarter second on, their centres taken in turn from the list. */
inline std::vector<Burst> everySixHundredMs (double seconds, std::vector<double> centres, float rms = 0.1f)
{
    std::vector<Burst> bursts;
    for (int n = 0; 0.25 + 0.6 * n + 0.12 <= seconds; ++n)
        bursts.push_back ({ 0.25 + 0.6 * n, centres[(size_t) n % centres.size()], rms });
    return bursts;
}

/** A sung vowel on 200 Hz at -20 dBFS RMS (made once per length and rate) with the bursts, each faded in and out over
    5 ms. */
inline std::vector<float> sibilantVoice (double seconds, double rate, const std::vector<Burst>& bursts)
{
    const auto samples = (int) (seconds * rate);
    static std::map<std::pair<int, double>, std::vector<float>> vowels;
    auto& vowel = vowels[{ samples, rate }];
    if (vowel.empty())
    {
        vowel = Signals::samplesOf (Signals::harmonicComplex (1, samples, 200.0, rate, 0.5f));
        double sum = 0.0;
        for (auto s : vowel)
            sum += (double) s * s;
        const auto scale = (float) (0.1 / std::sqrt (sum / samples));
        for (auto& s : vowel)
            s *= scale;
    }

    auto voice = vowel;
    const auto length = (int) (0.12 * rate), fade = (int) (0.005 * rate);
    for (size_t b = 0; b < bursts.size(); ++b)
    {
        const auto hiss = bandNoise (7 + (juce::int64) b, length, rate, bursts[b].centreHz, bursts[b].rms);
        const auto start = (int) (bursts[b].startSeconds * rate);
        for (int i = 0; i < length && start + i < samples; ++i)
        {
            const auto edge = std::min (i, length - 1 - i);
            const auto gain = edge >= fade ? 1.0f : 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) edge / (float) fade);
            voice[(size_t) (start + i)] += gain * hiss[(size_t) i];
        }
    }
    return voice;
}
} // namespace SibilantVoice
