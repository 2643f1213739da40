#pragma once

#include "SampleFrameCounters.h"
#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

/** Two seconds of a sung open vowel at 196 Hz with vibrato, stereo: what the pitch tools of the Vocal Suite follow. */
inline juce::AudioBuffer<float> sungVowelWithVibrato (double rate)
{
    return Signals::harmonicComplex (2, (int) (2.0 * rate), 196.0, rate, 0.5f, Signals::openVowel, { 5.5, 30.0 });
}

/** Copies the source's next stretch of the block's length into the block, from the source's start again when too
    little is left; returns where the stretch began. */
inline int copyNextStretch (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& block, int& readPosition)
{
    if (readPosition + block.getNumSamples() > source.getNumSamples())
        readPosition = 0;

    const int start = readPosition;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        block.copyFrom (ch, 0, source, ch, start, block.getNumSamples());

    readPosition += block.getNumSamples();
    return start;
}

/** The timed loop of a block benchmark: every iteration copies the source's next stretch into a block of the given
    size (a copy costs a few percent of a stage) and hands the block and where its stretch began in the source to the
    step under test, with denormals flushed as in the block callback. Reports the throughput in sample frames. */
template <typename Step>
void timeBlocks (benchmark::State& state, const juce::AudioBuffer<float>& source, int blockSize, Step&& step)
{
    juce::AudioBuffer<float> block (source.getNumChannels(), blockSize);
    int position = 0;

    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        const int start = copyNextStretch (source, block, position);
        step (block, start);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countSampleFrames (state, blockSize);
}
