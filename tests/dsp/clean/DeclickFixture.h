#pragma once

#include "dsp/clean/ProDeclick.h"
#include "support/HostSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>
#include <vector>

// A prepared de-click and the ways the tests drive it: through its per-chunk body with a timeline position, or by
// writing its input ring and calling a repair directly.
namespace DeclickFixture
{
using HostSettings::rate;

/** The ring slot the repair tests put their clicks around. */
inline constexpr int center = 512;

inline std::unique_ptr<ZuvovIvez::ProDeclick> make (int channels = 1, float sensitivity = 0.5f)
{
    auto declick = std::make_unique<ZuvovIvez::ProDeclick>();
    declick->prepare (rate, channels);
    declick->clickSensitivity.setCurrentAndTargetValue (sensitivity);
    return declick;
}

/** A click analyzer that is Ready with the given map. */
inline std::unique_ptr<ZuvovIvez::ClickAnalyzer> readyAnalyzer (std::vector<ZuvovIvez::ClickRegion> regions)
{
    auto analyzer = std::make_unique<ZuvovIvez::ClickAnalyzer>();
    auto map = std::make_unique<ZuvovIvez::ClickMap>();
    map->regions = std::move (regions);
    analyzer->beginAnalysis();
    analyzer->publishResult (std::move (map));
    return analyzer;
}

/** Runs the buffer through in chunks of chunkSize, the first sample at timeline position `start` (-1: none).
    Returns each chunk's click count. */
inline std::vector<int> run (ZuvovIvez::ProDeclick& declick, juce::AudioBuffer<float>& buffer, int64_t start = -1, int chunkSize = 512)
{
    std::vector<int> counts;

    for (int offset = 0; offset < buffer.getNumSamples(); offset += chunkSize)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                        std::min (chunkSize, buffer.getNumSamples() - offset));
        declick.clickPosition = start >= 0 ? start + offset : -1;
        declick.process (chunk);
        counts.push_back (declick.clicksLastChunk);
    }

    return counts;
}

inline int total (const std::vector<int>& counts)
{
    int sum = 0;
    for (auto n : counts)
        sum += n;
    return sum;
}

/** The input delayed by the de-click's latency: what it puts out where it changes nothing. */
inline juce::AudioBuffer<float> delayedInput (const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
    out.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        out.copyFrom (ch, ZuvovIvez::ProDeclick::latencySamples, input, ch, 0, input.getNumSamples() - ZuvovIvez::ProDeclick::latencySamples);
    return out;
}

/** A ready analyzer whose only click lies far beyond any test's timeline: map mode with nothing to repair. */
inline std::unique_ptr<ZuvovIvez::ClickAnalyzer> analyzerWithoutNearbyClicks()
{
    return readyAnalyzer ({ { int64_t { 1 } << 40, 6, 1.0f, 1.0f, 0 } });
}

/** Adds a mouth click at a sample: a 5 kHz burst decaying over a millisecond. */
inline void addMouthClick (juce::AudioBuffer<float>& audio, int at, float amplitude)
{
    for (int k = 0; k < 48 && at + k < audio.getNumSamples(); ++k)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.setSample (ch, at + k, audio.getSample (ch, at + k) + amplitude * std::exp (-(float) k / 6.0f) * (float) std::sin (2.0 * 3.14159265 * 5000.0 * k / rate + 0.5));
}

/** The slot of the input ring that holds the sample written `behind` samples before the newest one. */
inline int slotBehind (const ZuvovIvez::ProDeclick& declick, int behind, int channel = 0)
{
    return (declick.writeIndex[(size_t) channel] - 1 - behind) & ZuvovIvez::ProDeclick::ringMask;
}
} // namespace DeclickFixture
