/*
 * After prepareToPlay and then releaseResources, a block that carries one full-scale sample on its
 * left channel must come back with zero magnitude.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

TEST (ProcessorShell, ReleaseThenProcessIsSilent)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.releaseResources();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 10, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
}
