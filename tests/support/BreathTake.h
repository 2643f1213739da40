#pragma once

#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A synthetic vocal take with breaths at known places, for whatever finds or lowers breaths: phrases of voiced
// syllables, a pause after each phrase, and in each pause a breath (band-limited pink noise that swells and fades) at
// a given level relative to the speech, over a faint room-noise floor.
namespace BreathTakes
{
/** Samples [start, end) of the take. */
struct Interval
{
    int64_t start = 0, end = 0;

    int64_t length() const { return end - start; }
    int64_t overlap (const Interval& other) const { return std::max<int64_t> (0, std::min (end, other.end) - std::max (start, other.start)); }
};

struct Take
{
    double sampleRate = 48000.0;
    std::vector<float> samples; // mono
    std::vector<Interval> syllables;
    std::vector<Interval> breaths;
    std::vector<Interval> fricatives; // word-final hisses, when the shape asks for them
    double speechRms = 0.0;           // over the syllables
    double breathRms = 0.0;           // over the breaths
};

struct Shape
{
    double breathLevelDb = -25.0;          // breath RMS relative to the speech RMS
    double noiseFloorDbfs = -72.0;         // RMS of the room noise
    double breathSeconds[2] { 0.28, 0.5 }; // shortest and longest breath
    bool fricatives = false;               // a hiss ends every phrase, before its breath
    double fricativeLevelDb = -12.0;       // hiss RMS relative to the speech RMS
};

namespace detail
{
/** A breath's turbulence: pink noise through second-order Butterworth high- and low-passes at 200 Hz and 5 kHz (or
    0.45 of the rate, when that is lower). */
inline std::vector<float> breathNoise (juce::Random& random, int length, double rate)
{
    const auto pink = Signals::pinkNoise (1, length, 0.1f, random.nextInt64());
    std::vector<float> noise (pink.getReadPointer (0), pink.getReadPointer (0) + length);

    for (const auto& coefficients : { juce::IIRCoefficients::makeHighPass (rate, 200.0), juce::IIRCoefficients::makeLowPass (rate, std::min (5000.0, 0.45 * rate)) })
    {
        juce::IIRFilter filter;
        filter.setCoefficients (coefficients);
        filter.processSamples (noise.data(), length);
    }
    return noise;
}

/** A breath's swell: rising over its first 35 %, falling over the rest (squared sine ramps). */
inline float swell (int i, int length)
{
    const double x = (double) i / length, rise = 0.35;
    const double ramp = x < rise ? std::sin (0.5 * juce::MathConstants<double>::pi * x / rise)
                                 : std::cos (0.5 * juce::MathConstants<double>::pi * (x - rise) / (1.0 - rise));
    return (float) (ramp * ramp);
}

/** A word-final /s/: white noise through second-order Butterworth high-passes at 4 kHz, low-passed at 0.45 of the
    rate above 10 kHz, with 10 ms ramps at both ends. */
inline std::vector<float> hiss (juce::Random& random, int length, double rate)
{
    std::vector<float> noise ((size_t) length);
    for (auto& x : noise)
        x = random.nextFloat() * 2.0f - 1.0f;

    for (const auto& coefficients : { juce::IIRCoefficients::makeHighPass (rate, 4000.0), juce::IIRCoefficients::makeHighPass (rate, 4000.0),
                                      juce::IIRCoefficients::makeLowPass (rate, std::min (10000.0, 0.45 * rate)) })
    {
        juce::IIRFilter filter;
        filter.setCoefficients (coefficients);
        filter.processSamples (noise.data(), length);
    }

    const auto ramp = std::min (length / 2, (int) (0.01 * rate));
    for (int i = 0; i < ramp; ++i)
    {
        noise[(size_t) i] *= (float) i / (float) ramp;
        noise[(size_t) (length - 1 - i)] *= (float) i / (float) ramp;
    }
    return noise;
}

/** Scales each sound to the RMS and adds it to the samples at its interval. */
inline void addAtRms (std::vector<float>& samples, std::vector<std::vector<float>>& sounds, const std::vector<Interval>& places, double rms)
{
    for (size_t k = 0; k < places.size(); ++k)
    {
        auto& sound = sounds[k];
        double sum = 0.0;
        for (const auto x : sound)
            sum += (double) x * x;
        const auto gain = (float) (rms / std::sqrt (sum / (double) sound.size()));
        for (size_t i = 0; i < sound.size(); ++i)
            samples[(size_t) places[k].start + i] += gain * sound[i];
    }
}

inline double rmsOver (const std::vector<float>& samples, const std::vector<Interval>& intervals)
{
    double sum = 0.0;
    int64_t count = 0;
    for (const auto& interval : intervals)
        for (auto i = interval.start; i < interval.end; ++i, ++count)
            sum += (double) samples[(size_t) i] * samples[(size_t) i];
    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}
} // namespace detail

/** A take of the given length from a seed. After a 0.4 s lead-in, phrases of 3 to 7 syllables (120 to 260 ms each,
    30 to 70 ms apart; one of three vowels at 100 to 220 Hz under a raised-cosine envelope, peaks 0.2 to 0.5) follow
    each other with a pause after each; the pause holds one breath, starting 0.15 to 0.25 s after the phrase, and
    goes on 0.2 to 0.45 s after it. The breaths' RMS is the speech RMS times the breath level. When the shape asks
    for fricatives, a hiss of 60 to 120 ms at the fricative level follows each phrase at once, ending before its
    breath. Nothing starts that would not end 0.3 s before the take does. */
inline Take makeTake (double rate, double seconds, juce::int64 seed, const Shape& shape = {})
{
    juce::Random random (seed);
    Take take;
    take.sampleRate = rate;
    const auto length = (int64_t) (seconds * rate);
    take.samples.assign ((size_t) length, 0.0f);
    const auto toSamples = [rate] (double s)
    { return (int64_t) (s * rate); };
    const auto between = [&random] (double low, double high)
    { return low + (high - low) * random.nextDouble(); };

    // A few vowel waveforms, long enough for any syllable, reused under different envelopes and levels.
    const std::vector<Signals::Formant>* vowels[] = { &Signals::openVowel, &Signals::closeFrontVowel, &Signals::closeBackVowel };
    std::vector<juce::AudioBuffer<float>> waveforms;
    for (int v = 0; v < 6; ++v)
        waveforms.push_back (Signals::harmonicComplex (1, (int) toSamples (0.26), 100.0 + 24.0 * v, rate, 1.0f, *vowels[v % 3]));

    std::vector<std::vector<float>> breathNoises, hisses;
    const auto end = length - toSamples (0.3);
    auto position = toSamples (0.4);

    while (true)
    {
        const auto syllables = 3 + random.nextInt (5);
        int64_t phraseEnd = position;
        for (int s = 0; s < syllables; ++s)
        {
            const auto syllableLength = toSamples (between (0.12, 0.26));
            if (phraseEnd + syllableLength > end)
                break;
            const auto& wave = waveforms[(size_t) random.nextInt ((int) waveforms.size())];
            const auto peak = (float) between (0.2, 0.5);
            for (int64_t i = 0; i < syllableLength; ++i)
            {
                const auto envelope = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) syllableLength);
                take.samples[(size_t) (phraseEnd + i)] = peak * envelope * wave.getSample (0, (int) i);
            }
            take.syllables.push_back ({ phraseEnd, phraseEnd + syllableLength });
            phraseEnd += syllableLength + toSamples (between (0.03, 0.07));
        }

        const auto breathStart = phraseEnd + toSamples (between (0.15, 0.25));
        const auto breathLength = toSamples (between (shape.breathSeconds[0], shape.breathSeconds[1]));
        const auto pauseEnd = breathStart + breathLength + toSamples (between (0.2, 0.45));
        if (pauseEnd > end)
            break;

        breathNoises.push_back (detail::breathNoise (random, (int) breathLength, rate));
        take.breaths.push_back ({ breathStart, breathStart + breathLength });

        if (shape.fricatives)
        {
            const auto hissLength = toSamples (between (0.06, 0.12));
            hisses.push_back (detail::hiss (random, (int) hissLength, rate));
            take.fricatives.push_back ({ phraseEnd, phraseEnd + hissLength });
        }
        position = pauseEnd;
    }

    take.speechRms = detail::rmsOver (take.samples, take.syllables);
    for (auto& noise : breathNoises)
        for (int i = 0, n = (int) noise.size(); i < n; ++i)
            noise[(size_t) i] *= detail::swell (i, n);
    detail::addAtRms (take.samples, breathNoises, take.breaths, take.speechRms * std::pow (10.0, shape.breathLevelDb / 20.0));
    detail::addAtRms (take.samples, hisses, take.fricatives, take.speechRms * std::pow (10.0, shape.fricativeLevelDb / 20.0));
    take.breathRms = detail::rmsOver (take.samples, take.breaths);

    const auto floorAmplitude = (float) (std::pow (10.0, shape.noiseFloorDbfs / 20.0) * std::sqrt (3.0));
    for (auto& x : take.samples)
        x += floorAmplitude * (random.nextFloat() * 2.0f - 1.0f);
    return take;
}

/** How well regions (sample intervals of the take) match its breaths. */
struct Detection
{
    int breathsFound = 0;     // breaths covered at least to the given share by the regions
    int regionsOnSpeech = 0;  // regions overlapping the syllables by more than the given share of their length
    int regionsOnBreaths = 0; // regions overlapping a breath
    int regions = 0;

    double recall (const Take& take) const { return take.breaths.empty() ? 1.0 : (double) breathsFound / (double) take.breaths.size(); }
    double precision() const { return regions == 0 ? 1.0 : (double) regionsOnBreaths / (double) regions; }
};

inline Detection measureDetection (const Take& take, const std::vector<Interval>& regions, double coveredShare = 0.3, double speechShare = 0.2)
{
    Detection detection;
    detection.regions = (int) regions.size();

    for (const auto& breath : take.breaths)
    {
        int64_t covered = 0;
        for (const auto& region : regions)
            covered += breath.overlap (region);
        if ((double) covered >= coveredShare * (double) breath.length())
            ++detection.breathsFound;
    }

    for (const auto& region : regions)
    {
        int64_t onSpeech = 0;
        for (const auto& syllable : take.syllables)
            onSpeech += region.overlap (syllable);
        if ((double) onSpeech > speechShare * (double) region.length())
            ++detection.regionsOnSpeech;
        if (std::any_of (take.breaths.begin(), take.breaths.end(), [&region] (const Interval& b)
                         { return b.overlap (region) > 0; }))
            ++detection.regionsOnBreaths;
    }
    return detection;
}
} // namespace BreathTakes
