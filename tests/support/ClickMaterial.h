#pragma once

#include "PlayedCapture.h"
#include "Signals.h"
#include "dsp/clean/analyzers/ClickAnalyzer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Synthetic voice material with mouth clicks at known places, and click analyzers that captured it the way the
// block callback does.
namespace ClickMaterial
{
enum class Shape
{
    impulse,     // one sample
    doublet,     // one sample up, the next one down
    raisedCosine // a hump of 2..10 samples
};

/** A click's waveform, `width` samples long (1 for an impulse, 2 for a doublet). */
inline std::vector<float> waveform (Shape shape, int width, float amplitude)
{
    switch (shape)
    {
        case Shape::impulse:
            return { amplitude };
        case Shape::doublet:
            return { amplitude, -amplitude };
        case Shape::raisedCosine:
            break;
    }

    std::vector<float> hump ((size_t) width);
    for (int k = 0; k < width; ++k)
        hump[(size_t) k] = amplitude * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) (k + 1) / (float) (width + 1)));
    return hump;
}

/** The largest step of a click standing alone: its largest absolute first difference, edges included. */
inline float peakStep (const std::vector<float>& clickWave)
{
    float previous = 0.0f, largest = 0.0f;
    for (auto x : clickWave)
    {
        largest = std::max (largest, std::abs (x - previous));
        previous = x;
    }
    return std::max (largest, std::abs (previous));
}

/** The local level of a signal as a level meter reads it: the RMS of a mean square that follows the squared signal
    up with 2 ms and down with 200 ms, so that a loud stretch (or click) is forgotten only slowly. */
class LevelMeter
{
public:
    explicit LevelMeter (double rate)
        : up (1.0 - std::exp (-1.0 / (0.002 * rate))), down (1.0 - std::exp (-1.0 / (0.2 * rate)))
    {
    }

    /** Reads samples [next, end) of one channel and returns the level after them. */
    double readUpTo (const juce::AudioBuffer<float>& audio, int channel, int end)
    {
        for (; next < end; ++next)
        {
            const double square = (double) audio.getSample (channel, next) * audio.getSample (channel, next);
            meanSquare += (square - meanSquare) * (square > meanSquare ? up : down);
        }
        return std::sqrt (meanSquare);
    }

private:
    double up, down, meanSquare = 0.0;
    int next = 0;
};

/** Where the clicks go and how loud they are: each click's peak step is a chosen multiple of the local level (what
    the level meter reads just before the click, earlier clicks included). */
struct Recipe
{
    enum class Where
    {
        nowhere,
        quietPlaces,    // wherever a click of at most 0.5 reaches the step: pauses, onsets and syllable ends
        sustainedVowels // inside syllables, where the local level is above 0.05
    };

    Where where = Where::nowhere;
    float lowestStepRatio = 20.0f, highestStepRatio = 60.0f;
};

inline constexpr float noiseFloorRms = 5.0e-4f; // about -66 dBFS

struct PlacedClick
{
    int64_t centre = 0; // sample of the click's centre
    Shape shape = Shape::impulse;
    int width = 1;
    float amplitude = 0.0f;
    float level = 0.0f; // the local level it was placed against
    bool leftOnly = false;
};

struct Material
{
    double rate = 48000.0;
    juce::AudioBuffer<float> audio;
    std::vector<PlacedClick> clicks; // ascending
};

/** Phrases of vowel-like bursts (Signals::speechLikeBursts, 1 to 2 s each) between pauses of 1 to 2.5 s, over a
    white-noise floor, with clicks of every shape about every 0.3 to 0.4 s where the recipe allows one. In stereo the
    right channel carries the voice and the clicks at 0.8 (every fourth click only on the left) over a noise floor of
    its own. Deterministic from the seed. */
inline Material make (int channels, double seconds, double rate, const Recipe& recipe, juce::int64 seed)
{
    Material m;
    m.rate = rate;
    const int n = (int) (seconds * rate);
    m.audio.setSize (channels, n);
    m.audio.clear();
    juce::Random random (seed + 7);

    for (int start = 0, phrase = 0; start < n; ++phrase)
    {
        const int length = std::min (n - start, (int) ((1.0 + random.nextDouble()) * rate));
        const auto voice = Signals::speechLikeBursts (1, length, rate, seed * 1000 + phrase);
        for (int ch = 0; ch < channels; ++ch)
            m.audio.addFrom (ch, start, voice, 0, 0, length, ch == 0 ? 1.0f : 0.8f);
        start += length + (int) ((1.0 + 1.5 * random.nextDouble()) * rate);
    }

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            m.audio.setSample (ch, i, m.audio.getSample (ch, i) + noiseFloorRms * 1.7320508f * (random.nextFloat() * 2.0f - 1.0f));

    if (recipe.where == Recipe::Where::nowhere)
        return m;

    LevelMeter meter (rate);
    int count = 0;

    for (int at = (int) (0.3 * rate); at < n - (int) (0.1 * rate); at += (int) ((0.05 + 0.05 * random.nextDouble()) * rate))
    {
        const auto shape = (Shape) (count % 3);
        const int width = shape == Shape::raisedCosine ? 2 + random.nextInt (9) : 1;
        const float sign = random.nextBool() ? 1.0f : -1.0f;
        const auto rms = (float) meter.readUpTo (m.audio, 0, at);
        const float ratio = recipe.lowestStepRatio + (recipe.highestStepRatio - recipe.lowestStepRatio) * random.nextFloat();
        const float amplitude = std::max (0.01f, ratio * rms / peakStep (waveform (shape, width, 1.0f)));
        const bool fits = recipe.where == Recipe::Where::quietPlaces ? amplitude <= 0.5f : rms > 0.05f && amplitude <= 0.9f;

        if (! fits)
            continue;

        const auto wave = waveform (shape, width, sign * amplitude);
        const bool leftOnly = channels > 1 && count % 4 == 3;
        for (int ch = 0; ch < (leftOnly ? 1 : channels); ++ch)
            for (size_t k = 0; k < wave.size(); ++k)
                m.audio.setSample (ch, at + (int) k, m.audio.getSample (ch, at + (int) k) + wave[k] * (ch == 0 ? 1.0f : 0.8f));

        m.clicks.push_back ({ at + (int) (wave.size() - 1) / 2, shape, (int) wave.size(), amplitude, rms, leftOnly });
        ++count;
        at += (int) (0.25 * rate);
    }
    return m;
}

/** A click analyzer prepared at the material's rate that captured it as the block callback would, in blocks of
    blockSize from timeline sample `timelineStart`, and is now held for an analysis (Analysing). */
inline std::unique_ptr<ZuvovIvez::ClickAnalyzer> captured (const juce::AudioBuffer<float>& audio, double rate,
                                                           int64_t timelineStart = 0, int blockSize = 512)
{
    auto analyzer = std::make_unique<ZuvovIvez::ClickAnalyzer>();
    analyzer->prepareForCapture (rate, audio.getNumChannels());
    PlayedCapture::provideStore (*analyzer);
    const auto* right = audio.getNumChannels() > 1 ? audio.getReadPointer (1) : nullptr;

    for (int offset = 0; offset < audio.getNumSamples(); offset += blockSize)
    {
        const int length = std::min (blockSize, audio.getNumSamples() - offset);
        analyzer->appendChunk (audio.getReadPointer (0, offset), right != nullptr ? right + offset : nullptr, length, timelineStart + offset);
    }

    analyzer->beginAnalysis();
    return analyzer;
}

/** The regions of the analyzer's published map. */
inline std::vector<ZuvovIvez::ClickRegion> regions (const ZuvovIvez::ClickAnalyzer& analyzer)
{
    return analyzer.map.read ([] (const ZuvovIvez::ClickMap& map)
                              { return map.regions; });
}
} // namespace ClickMaterial
