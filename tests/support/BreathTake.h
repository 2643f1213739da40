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
    double speechRms = 0.0; // over the syllables
    double breathRms = 0.0; // over the breaths
};

struct Shape
{
    double breathLevelDb = -25.0;          // breath RMS relative to the speech RMS
    double noiseFloorDbfs = -72.0;         // RMS of the room noise
    double breathSeconds[2] { 0.28, 0.5 }; // shortest and longest breath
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
    goes on 0.2 to 0.45 s after it. The breaths' RMS is the speech RMS times the breath level. Nothing starts that
    would not end 0.3 s before the take does. */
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

    std::vector<std::vector<float>> breathNoises;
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
        position = pauseEnd;
    }

    take.speechRms = detail::rmsOver (take.samples, take.syllables);
    const auto targetRms = take.speechRms * std::pow (10.0, shape.breathLevelDb / 20.0);
    for (size_t b = 0; b < take.breaths.size(); ++b)
    {
        const auto& breath = take.breaths[b];
        const auto n = (int) breath.length();
        auto& noise = breathNoises[b];
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            noise[(size_t) i] *= detail::swell (i, n);
            sum += (double) noise[(size_t) i] * noise[(size_t) i];
        }
        const auto gain = (float) (targetRms / std::sqrt (sum / n));
        for (int i = 0; i < n; ++i)
            take.samples[(size_t) (breath.start + i)] += gain * noise[(size_t) i];
    }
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
