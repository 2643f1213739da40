#pragma once

#include "dsp/clean/ProDeroom.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"

#include <memory>
#include <vector>

// What the de-room tests share: room maps made by hand, a prepared de-room and a chunked run along the timeline.
namespace DeroomFixture
{
using HostSettings::rate;
inline constexpr int latency = ZuvovIvez::ProDeroom::latencySamples;

/** Makes the analyzer Ready with the given regions (none: an empty map). */
inline void publishRoomMap (ZuvovIvez::RoomAnalyzer& analyzer, std::vector<ZuvovIvez::RoomRegion> regions)
{
    auto map = std::make_unique<ZuvovIvez::RoomMap>();
    map->regions = std::move (regions);
    analyzer.beginAnalysis();
    analyzer.publishResult (std::move (map));
}

/** A tail of one depth in all four bands, at full depth over [coreStart, coreEnd), fading in over the 2048 samples
    before and out over the 4096 samples after. */
inline ZuvovIvez::RoomRegion roomTail (int64_t coreStart, int64_t coreEnd, float depth)
{
    return { coreStart - 2048, coreEnd + 4096, coreStart, coreEnd, 1.0f, { depth, depth, depth, depth } };
}

/** A de-room prepared at 48 kHz whose controls stand at the given values from the first sample. */
inline std::unique_ptr<ZuvovIvez::ProDeroom> makeDeroom (int maxBlock, int channels, float amount, float tailMs, float presence = 0.0f)
{
    auto deroom = std::make_unique<ZuvovIvez::ProDeroom>();
    deroom->prepare (rate, maxBlock, channels);
    deroom->amount.setCurrentAndTargetValue (amount);
    deroom->tailMs.setCurrentAndTargetValue (tailMs);
    deroom->presence = presence;
    return deroom;
}

/** Runs the buffer through in place in chunks, giving each chunk the timeline position of its first sample (none
    when firstPosition is negative); afterChunk (first sample, length) runs after every chunk. */
template <typename AfterChunk>
void run (ZuvovIvez::ProDeroom& deroom, juce::AudioBuffer<float>& buffer, int chunkSize, int64_t firstPosition, AfterChunk&& afterChunk)
{
    int start = 0;
    ChunkInvariance::runInChunks (buffer, chunkSize, [&] (juce::AudioBuffer<float>& chunk)
                                  {
                                      deroom.roomPosition = firstPosition >= 0 ? firstPosition + start : -1;
                                      deroom.process (chunk);
                                      afterChunk (start, chunk.getNumSamples());
                                      start += chunk.getNumSamples(); });
}

inline void run (ZuvovIvez::ProDeroom& deroom, juce::AudioBuffer<float>& buffer, int chunkSize, int64_t firstPosition = 0)
{
    run (deroom, buffer, chunkSize, firstPosition, [] (int, int) {});
}

/** The largest difference between the output and the input delayed by the latency (zeros before it). */
inline float largestDelayError (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    float largest = 0.0f;

    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto expected = i >= latency ? input.getSample (c, i - latency) : 0.0f;
            largest = std::max (largest, std::abs (output.getSample (c, i) - expected));
        }

    return largest;
}
} // namespace DeroomFixture
