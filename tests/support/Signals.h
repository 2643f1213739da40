#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Test signals, the same on every channel unless said otherwise. Every generator is deterministic: the random ones
// take a seed or a generator.
namespace Signals
{
inline void fill (juce::AudioBuffer<float>& buffer, float value)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, buffer.getNumSamples());
}

inline juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fill (buffer, value);
    return buffer;
}

/** A sine computed in double precision; sample i holds amplitude sin(2 pi hz (firstSample + i) / rate). */
inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double hz, double rate, float amplitude = 1.0f,
                                      int64_t firstSample = 0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (firstSample + i) / rate);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, x);
    }
    return buffer;
}

/** Fills a buffer in place (so without allocating) with uniform white noise in [-amplitude, amplitude), drawn channel
    by channel from the given generator. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude = 1.0f)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
}

/** The samples of one channel from a position on, as a vector. */
inline std::vector<float> samplesOf (const juce::AudioBuffer<float>& buffer, int channel = 0, int from = 0)
{
    return { buffer.getReadPointer (channel) + from, buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

/** A new buffer of that noise. */
inline juce::AudioBuffer<float> noise (juce::Random& random, int numChannels, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fillNoise (buffer, random, amplitude);
    return buffer;
}

/** The same noise from a seed. */
inline juce::AudioBuffer<float> noise (juce::int64 seed, int numChannels, int numSamples, float amplitude)
{
    juce::Random random (seed);
    return noise (random, numChannels, numSamples, amplitude);
}

/** One channel of that noise, as a vector. */
inline std::vector<float> whiteNoise (int length, float amplitude, juce::int64 seed)
{
    return samplesOf (noise (seed, 1, length, amplitude));
}

/** Pink noise (power falling 3 dB per octave) of the given RMS, the same on every channel: uniform white noise from the
    seed through Paul Kellet's economy of seven one-pole sections, within 0.05 dB of the -3 dB/octave slope above 10 Hz
    at 44.1 kHz and up. */
inline juce::AudioBuffer<float> pinkNoise (int numChannels, int numSamples, float rmsLevel, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<double> mono ((size_t) numSamples);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, sumOfSquares = 0;

    for (auto& sample : mono)
    {
        const double white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        sample = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        sumOfSquares += sample * sample;
    }

    const double scale = numSamples > 0 && sumOfSquares > 0.0 ? rmsLevel / std::sqrt (sumOfSquares / numSamples) : 0.0;
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (float) (scale * mono[(size_t) i]));
    return buffer;
}

/** Silence with one sample of the given amplitude. */
inline juce::AudioBuffer<float> impulse (int numChannels, int numSamples, int position = 0, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.setSample (ch, position, amplitude);
    return buffer;
}

/** A vocal-tract resonance: centre and bandwidth in Hz. */
struct Formant
{
    double hz, bandwidthHz;
};

/** The formants of an open vowel ("ah", /a/) of an adult voice. */
inline const std::vector<Formant> openVowel { { 700.0, 110.0 }, { 1220.0, 120.0 }, { 2600.0, 160.0 } };

/** A close front vowel ("ee", /i/): a low first formant and a high second one. */
inline const std::vector<Formant> closeFrontVowel { { 270.0, 60.0 }, { 2290.0, 100.0 }, { 3010.0, 120.0 } };

/** A close back vowel ("oo", /u/): two low formants close together. */
inline const std::vector<Formant> closeBackVowel { { 300.0, 60.0 }, { 870.0, 90.0 }, { 2240.0, 120.0 } };

/** The three vowels by name, for tests that go through them all. */
struct Vowel
{
    const char* name;
    const std::vector<Formant>& formants;
};
inline const Vowel vowels[] = { { "a", openVowel }, { "i", closeFrontVowel }, { "u", closeBackVowel } };

/** A sinusoidal pitch modulation: rate in Hz and depth in cents either side of the fundamental (none by default). */
struct Vibrato
{
    double hz = 0.0, cents = 0.0;
};

/** The fundamental of a vibrato voice at a time: f0 x 2^(cents / 1200 x sin (2 pi hz seconds)). */
inline double vibratoF0 (double f0, const Vibrato& vibrato, double seconds)
{
    return f0 * std::pow (2.0, vibrato.cents / 1200.0 * std::sin (juce::MathConstants<double>::twoPi * vibrato.hz * seconds));
}

/** A voiced sound with a known fundamental: every harmonic of f0 (at its highest, with vibrato) below 0.45 x rate, at
    1/k of the first, shaped by the formants (each harmonic scaled by the sum of the resonances' responses at its
    nominal frequency), with the harmonics in sine phase, normalised to the given peak amplitude. With a vibrato the
    fundamental at sample i is vibratoF0 (f0, vibrato, i / rate). Channel count and length as asked. */
inline juce::AudioBuffer<float> harmonicComplex (int numChannels, int numSamples, double f0, double rate, float peak = 0.5f,
                                                 const std::vector<Formant>& formants = openVowel, const Vibrato& vibrato = {})
{
    const double highestF0 = f0 * std::pow (2.0, std::abs (vibrato.cents) / 1200.0);
    std::vector<double> amplitudes;
    for (int k = 1; k * highestF0 < 0.45 * rate; ++k)
    {
        double envelope = 0.0;
        for (const auto& f : formants)
        {
            const double detune = (k * f0 - f.hz) / (0.5 * f.bandwidthHz);
            envelope += 1.0 / std::sqrt (1.0 + detune * detune);
        }
        amplitudes.push_back (envelope / k);
    }

    std::vector<double> mono ((size_t) numSamples, 0.0);
    double largest = 0.0;
    double vibratoCycles = 0.0; // cycles of the fundamental gained or lost to the vibrato before sample i
    for (int i = 0; i < numSamples; ++i)
    {
        const double cycles = f0 * i / rate + vibratoCycles;
        vibratoCycles += (vibratoF0 (f0, vibrato, (i + 0.5) / rate) - f0) / rate;

        double x = 0.0;
        for (size_t k = 0; k < amplitudes.size(); ++k)
            x += amplitudes[k] * std::sin (juce::MathConstants<double>::twoPi * (double) (k + 1) * cycles);
        mono[(size_t) i] = x;
        largest = std::max (largest, std::abs (x));
    }

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, largest > 0.0 ? (float) (peak * mono[(size_t) i] / largest) : 0.0f);
    return buffer;
}

/** Speech-like bursts: voiced syllables of 80 ... 250 ms (a harmonic complex with a fundamental of 110 ... 180 Hz and
    levels from 0.1 to 0.5 peak, under a raised-cosine envelope) between pauses of 50 ... 300 ms of silence, from a
    seed. The first syllable starts after the first pause. */
inline juce::AudioBuffer<float> speechLikeBursts (int numChannels, int numSamples, double rate, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();

    auto secondsToSamples = [rate] (double s)
    { return (int) (s * rate); };
    int position = secondsToSamples (0.05 + 0.25 * random.nextDouble());
    while (position < numSamples)
    {
        const int length = std::min (secondsToSamples (0.08 + 0.17 * random.nextDouble()), numSamples - position);
        const double f0 = 110.0 + 70.0 * random.nextDouble();
        const auto level = 0.1f + 0.4f * random.nextFloat();
        const auto syllable = harmonicComplex (1, length, f0, rate, level);

        for (int i = 0; i < length; ++i)
        {
            const auto envelope = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) length);
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, position + i, envelope * syllable.getSample (0, i));
        }
        position += length + secondsToSamples (0.05 + 0.25 * random.nextDouble());
    }
    return buffer;
}
} // namespace Signals
