/*
 * Runs a de-esser over a whole buffer, so that tests have an independent result to compare with.
 * run() splits each channel into a low and a high band, measures a band-passed part of the high
 * band against the low band, and turns the ratio into one gain shared by all channels. A second
 * band-pass with the same coefficients filters the delayed high band, and the share (1 - gain) of
 * its output is subtracted. All state lives inside the call, so every run starts from rest.
 */
#pragma once

#include "support/DirectFormBiquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The de-esser's law written out plainly for the tests, in double precision and sample by sample, with steady
// controls: crossover, band-pass detector, envelopes, transient factor, static curve, hold, gain smoothing and the
// lookahead delay. It shares no code with the stage.
namespace DeEsserReference
{
struct Controls
{
    double amount = 0.5, frequencyHz = 6500.0, width = 0.62, sensitivity = 0.5, releaseMs = 90.0;
    bool listenDelta = false;
    bool useLookahead = true;
};

struct Result
{
    juce::AudioBuffer<float> output;
    double minimumGainDb = 0.0;
};

using Biquad = DirectFormBiquad;

// Second-order section by the bilinear transform; the tan() puts the -3 dB point exactly at hz,
// which has to lie below rate / 2. run() puts two in series per band, so both bands are 6 dB down
// at the split and their sum has a flat magnitude.
inline Biquad butterworth (double rate, double hz, bool highPass)
{
    const double pi = juce::MathConstants<double>::pi, r2 = std::sqrt (2.0);
    Biquad f;
    if (highPass)
    {
        const double k = std::tan (pi * hz / rate), c = 1.0 / (1.0 + r2 * k + k * k);
        f.b0 = c, f.b1 = -2.0 * c, f.b2 = c, f.a1 = 2.0 * c * (k * k - 1.0), f.a2 = c * (1.0 - r2 * k + k * k);
    }
    else
    {
        const double n = 1.0 / std::tan (pi * hz / rate), c = 1.0 / (1.0 + r2 * n + n * n);
        f.b0 = c, f.b1 = 2.0 * c, f.b2 = c, f.a1 = 2.0 * c * (1.0 - n * n), f.a2 = c * (1.0 - r2 * n + n * n);
    }
    return f;
}

// The gain at hz is exactly 1, so taking away (1 - gain) of this filter's output leaves the high
// band at gain there, and less is removed to either side.
inline Biquad bandPass (double rate, double hz, double q)
{
    const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate), c = 1.0 / (1.0 + n / q + n * n);
    Biquad f;
    f.b0 = c * n / q, f.b1 = 0.0, f.b2 = -c * n / q, f.a1 = 2.0 * c * (1.0 - n * n), f.a2 = c * (1.0 - n / q + n * n);
    return f;
}

/** Runs the law over a whole signal (every channel) at the given rate. */
inline Result run (const juce::AudioBuffer<float>& input, double rate, const Controls& c)
{
    const int channels = input.getNumChannels(), length = input.getNumSamples();
    // std::clamp needs its lower limit not to exceed the upper one; the inner max keeps that true
    // at rates where 0.45 * rate falls below 2000.
    const double f = std::clamp (c.frequencyHz, 2000.0, std::max (2000.0, 0.45 * rate));
    const double split = std::clamp (0.65 * f, 1500.0, std::max (1500.0, 0.45 * rate));
    const double q = 6.0 - 5.5 * c.width;
    const int lookahead = c.useLookahead ? std::max (1, (int) std::floor (0.002 * rate)) : 0;
    const int holdLength = std::max (1, (int) std::floor (0.003 * rate));

    auto coefficient = [rate] (double seconds)
    { return std::exp (-1.0 / (seconds * rate)); };
    // Falls from 0.85 at sensitivity 0 to 0.10 at 1. At 0.5 it is 0.85 - 0.75 * 0.425 = 0.53.
    const double threshold = 0.85 - 0.75 * (0.7 * c.sensitivity + 0.3 * c.sensitivity * c.sensitivity);
    const double maximumCutDb = -20.0 * c.amount, knee = 4.0 + 4.0 * (1.0 - c.amount), ratio = 2.0 + 10.0 * c.amount;
    const double floorGain = std::pow (10.0, maximumCutDb / 20.0);

    struct Channel
    {
        Biquad hpA, hpB, lpA, lpB, detect, remove;
        double power = 0, low = 0, fast = 0, slow = 0;
        std::vector<double> highLine, lowLine;
    };
    std::vector<Channel> state ((size_t) channels);
    for (auto& s : state)
    {
        s.hpA = s.hpB = butterworth (rate, split, true);
        s.lpA = s.lpB = butterworth (rate, split, false);
        s.detect = s.remove = bandPass (rate, f, q);
        // One slot more than the delay, so a lookahead of 0 still has a slot to write and read in
        // the same sample.
        s.highLine.assign ((size_t) lookahead + 1, 0.0);
        s.lowLine.assign ((size_t) lookahead + 1, 0.0);
    }

    Result result { juce::AudioBuffer<float> (channels, length), 0.0 };
    double gain = 1.0, minimumGain = 1.0;
    int hold = 0, position = 0;
    std::vector<double> high ((size_t) channels), low ((size_t) channels);

    for (int i = 0; i < length; ++i)
    {
        double transient = 0.0, bandLevel = 0.0, lowLevel = 0.0;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& s = state[(size_t) ch];
            const double x = input.getSample (ch, i);
            const double h = s.hpB (s.hpA (x)), l = s.lpB (s.lpA (x));
            high[(size_t) ch] = h;
            low[(size_t) ch] = l;

            const double band = s.detect (h);
            const double a = band * band > s.power ? coefficient (0.001) : coefficient (c.releaseMs * 0.001);
            s.power = a * s.power + (1.0 - a) * band * band;
            const double e = std::abs (l) > s.low ? coefficient (0.03) : coefficient (0.12);
            s.low = e * s.low + (1.0 - e) * std::abs (l);
            s.fast = coefficient (0.0008) * s.fast + (1.0 - coefficient (0.0008)) * std::abs (h);
            s.slow = coefficient (0.01) * s.slow + (1.0 - coefficient (0.01)) * std::abs (h);
            // In near silence the quotient would be meaningless; transient then stays 0, which
            // gives a factor of 1 below.
            if (s.slow > 1.0e-6)
                transient = std::max (transient, s.fast / s.slow);
            bandLevel = std::max (bandLevel, std::sqrt (s.power + 1.0e-12));
            lowLevel = std::max (lowLevel, s.low);
        }

        // An onset raises the detector value, nothing lowers it: a fast/slow ratio of 2 gives the
        // factor 1.3, and from 3 upwards it stays at 1.6.
        const double excess = 0.3 * (transient - 1.0);
        const double d = (excess < 0.0 ? 1.0 : 1.0 + std::min (0.6, excess)) * bandLevel / (lowLevel + 0.00001);
        if (d > 0.85 * threshold)
            hold = holdLength;

        double target = 1.0;
        if (d > threshold)
        {
            // With amount and sensitivity at 0.5 and d 0.2 over the threshold, o is 4.4 and x
            // 0.73, so r is about -2.5 dB. Both branches give the same value at o == knee, so the
            // curve has no step.
            const double o = 22.0 * (d - threshold), x = o / knee;
            const double r = o > knee ? -o * (1.0 - 1.0 / ratio) : -o * x * (1.0 - 1.0 / ((ratio - 1.0) * x * x + 1.0));
            target = std::pow (10.0, std::max (r, maximumCutDb) / 20.0);
        }
        target = std::max (target, floorGain);

        const double attack = coefficient (0.00015);
        // While the hold runs the gain may fall but not recover, which stops it fluttering between
        // the cycles of one burst. The sample that starts the hold already uses up one count.
        if (hold > 0)
        {
            if (target < gain)
                gain = attack * gain + (1.0 - attack) * target;
            --hold;
        }
        else
        {
            const double a = gain > target ? attack : coefficient (std::max (10.0, 0.7 * c.releaseMs) * 0.001);
            gain = a * gain + (1.0 - a) * target;
        }
        minimumGain = std::min (minimumGain, gain);

        // The slot after the one being written is the oldest, written lookahead samples ago. At
        // 44100 Hz that is 88 samples in a ring of 89.
        const int read = (position + 1) % (lookahead + 1);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& s = state[(size_t) ch];
            s.highLine[(size_t) position] = high[(size_t) ch];
            s.lowLine[(size_t) position] = low[(size_t) ch];
            const double delayedHigh = s.highLine[(size_t) read], delayedLow = s.lowLine[(size_t) read];
            const double removed = s.remove (delayedHigh) * (1.0 - gain);
            result.output.setSample (ch, i, (float) (c.listenDelta ? removed : delayedLow + delayedHigh - removed));
        }
        position = read;
    }

    result.minimumGainDb = 20.0 * std::log10 (minimumGain);
    return result;
}
} // namespace DeEsserReference
