#include "processor/PluginProcessor.h"

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedSampleRate = sampleRate;
    preparedMaxBlockSize = maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock : 512;
    prepared.store (true);
}

void CorvaneAudioProcessor::timerCallback() {}
