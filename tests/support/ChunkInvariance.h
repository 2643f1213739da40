#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Runs a stage chunk by chunk, as the block callback does, and checks that how a block is cut into chunks does not
// change what a stage produces.
namespace ChunkInvariance
{
inline constexpr int chunkSizes[] = { 1, 17, 64, 512, 4096 };

/** Calls process (chunk) on consecutive views of the buffer of chunkSize samples (the last one shorter). */
template <typename Process>
void runInChunks (juce::AudioBuffer<float>& buffer, int chunkSize, Process&& process)
{
    for (int start = 0; start < buffer.getNumSamples(); start += chunkSize)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (chunkSize, buffer.getNumSamples() - start));
        process (chunk);
    }
}

/** Expects the input run through a fresh stage in chunks of 1, 17, 64, 512 and 4096 samples to equal the input run
    through another fresh stage as one block: sample for sample within tolerance (0: bit for bit). makeStage
    (maxBlockSize) returns a prepared stage (or a pointer to one); process (stage, chunk) runs it in place. */
template <typename MakeStage, typename Process>
void expectInvariant (const juce::AudioBuffer<float>& input, MakeStage&& makeStage, Process&& process, float tolerance = 0.0f)
{
    auto oneBlock = input;
    {
        auto stage = makeStage (input.getNumSamples());
        process (stage, oneBlock);
    }

    for (const int chunkSize : chunkSizes)
    {
        auto chunked = input;
        auto stage = makeStage (chunkSize);
        runInChunks (chunked, chunkSize, [&] (juce::AudioBuffer<float>& chunk)
                     { process (stage, chunk); });

        float largest = 0.0f;
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float a = chunked.getSample (ch, i), b = oneBlock.getSample (ch, i);
                const bool bothNaN = std::isnan (a) && std::isnan (b);
                const float difference = bothNaN ? 0.0f : std::abs (a - b);
                largest = std::isnan (difference) ? INFINITY : std::max (largest, difference);
            }
        EXPECT_LE (largest, tolerance) << "chunks of " << chunkSize;
    }
}
} // namespace ChunkInvariance
