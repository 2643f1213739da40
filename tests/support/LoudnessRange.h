#pragma once

#include "support/DirectFormBiquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The loudness range of a programme as EBU Tech 3342 defines it on ITU-R BS.1770 loudness, written independently of
// the code under test: every channel K-weighted (the standard's high shelf and high-pass, designed for the rate),
// short-term loudness over 3 s windows every 100 ms (channels weighted 1), those above -70 LUFS kept, then those
// within 20 LU of the power mean of the kept ones; the range is the 95th minus the 10th percentile of what is left.
namespace LoudnessRange
{
/** The K-weighting's two sections at a rate, by the bilinear transform of the standard's analogue stages. */
inline std::vector<DirectFormBiquad> kWeighting (double rate)
{
    const double pi = juce::MathConstants<double>::pi;

    // The shelf: about +4 dB above 1.7 kHz.
    const double shelfHz = 1681.974450955533, shelfGainDb = 3.999843853973347, shelfQ = 0.7071752369554196;
    const double k = std::tan (pi * shelfHz / rate);
    const double vh = std::pow (10.0, shelfGainDb / 20.0), vb = std::pow (vh, 0.4996667741545416);
    const double a0 = 1.0 + k / shelfQ + k * k;
    const DirectFormBiquad shelf { (vh + vb * k / shelfQ + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / shelfQ + k * k) / a0,
                                   2.0 * (k * k - 1.0) / a0, (1.0 - k / shelfQ + k * k) / a0 };

    // The high-pass at 38 Hz.
    const double highPassHz = 38.13547087602444, highPassQ = 0.5003270373238773;
    const double h = std::tan (pi * highPassHz / rate);
    const double h0 = 1.0 + h / highPassQ + h * h;
    const DirectFormBiquad highPass { 1.0, -2.0, 1.0, 2.0 * (h * h - 1.0) / h0, (1.0 - h / highPassQ + h * h) / h0 };
    return { shelf, highPass };
}

/** The mean squares of the K-weighted programme (summed over the channels) in blocks of 100 ms from the start; a
    last partial block is left out. */
inline std::vector<double> tenthSecondPowers (const juce::AudioBuffer<float>& buffer, double rate)
{
    const int blockLength = (int) std::lround (0.1 * rate);
    const int blocks = buffer.getNumSamples() / blockLength;
    std::vector<double> powers ((size_t) blocks, 0.0);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto sections = kWeighting (rate);
        for (int i = 0; i < blocks * blockLength; ++i)
        {
            double y = buffer.getSample (ch, i);
            for (auto& section : sections)
                y = section (y);
            powers[(size_t) (i / blockLength)] += y * y / blockLength;
        }
    }
    return powers;
}

inline double loudnessOf (double power)
{
    return -0.691 + 10.0 * std::log10 (power);
}

/** The short-term loudness (LUFS) of every 3 s window that starts on a 100 ms step and fits in the programme. */
inline std::vector<double> shortTermLoudness (const juce::AudioBuffer<float>& buffer, double rate)
{
    const auto powers = tenthSecondPowers (buffer, rate);
    std::vector<double> loudness;
    for (size_t first = 0; first + 30 <= powers.size(); ++first)
    {
        double sum = 0.0;
        for (size_t b = first; b < first + 30; ++b)
            sum += powers[b];
        loudness.push_back (loudnessOf (sum / 30.0));
    }
    return loudness;
}

/** The loudness range in LU; 0 when no window passes the gates. */
inline double lu (const juce::AudioBuffer<float>& buffer, double rate)
{
    std::vector<double> kept;
    for (const double l : shortTermLoudness (buffer, rate))
        if (l > -70.0)
            kept.push_back (l);
    if (kept.empty())
        return 0.0;

    double meanPower = 0.0;
    for (const double l : kept)
        meanPower += std::pow (10.0, (l + 0.691) / 10.0) / (double) kept.size();
    const double relativeGate = loudnessOf (meanPower) - 20.0;

    std::vector<double> gated;
    for (const double l : kept)
        if (l > relativeGate)
            gated.push_back (l);
    std::sort (gated.begin(), gated.end());
    const auto percentile = [&gated] (double p)
    { return gated[(size_t) std::lround (p * (double) (gated.size() - 1))]; };
    return percentile (0.95) - percentile (0.10);
}
} // namespace LoudnessRange
