#pragma once

#include "dsp/engine/EqStage.h"

#include <memory>
#include <vector>

// A prepared, enabled EQ stage and the ways the EQ tests drive it.
namespace EqStageFixture
{
inline std::unique_ptr<EqStage> prepared (double rate, int maxBlockSize, int channels = 2)
{
    auto stage = std::make_unique<EqStage>();
    stage->prepare ({ rate, (juce::uint32) maxBlockSize, (juce::uint32) channels });
    stage->autoCapture.makeRing(); // as the processor's housekeeping timer does after a preparation
    stage->enabled = true;
    return stage;
}

/** Runs silence through the stage for `seconds` in blocks of the prepared size, so that every ramp lands; silence
    leaves the filter states at zero. */
inline void settle (EqStage& stage, double seconds = 0.1)
{
    juce::AudioBuffer<float> silence (stage.numChannels, stage.maxBlockSize);
    for (int done = 0; done < (int) (seconds * stage.sampleRate); done += stage.maxBlockSize)
    {
        silence.clear();
        stage.process (silence);
    }
}

/** The first channel's response to a unit impulse, in one block of `length` samples (at most 4 x the prepared block). */
inline std::vector<float> impulseResponse (EqStage& stage, int length)
{
    juce::AudioBuffer<float> block (stage.numChannels, length);
    block.clear();
    for (int ch = 0; ch < stage.numChannels; ++ch)
        block.setSample (ch, 0, 1.0f);
    stage.process (block);
    return { block.getReadPointer (0), block.getReadPointer (0) + length };
}

/** Runs a signal through the stage in blocks of blockSize; returns the output. */
inline juce::AudioBuffer<float> run (EqStage& stage, const juce::AudioBuffer<float>& input, int blockSize)
{
    auto output = input;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        std::min (blockSize, output.getNumSamples() - start));
        stage.process (block);
    }
    return output;
}
} // namespace EqStageFixture
