#pragma once

#include "processor/PluginProcessor.h"

#include <memory>

// A heap-allocated processor prepared for a layout, rate and block size, with plain-value parameter access.
struct PreparedProcessor
{
    std::unique_ptr<CorvaneAudioProcessor> processor = std::make_unique<CorvaneAudioProcessor>();
    juce::MidiBuffer midi;

    explicit PreparedProcessor (int blockSize, double sampleRate = 48000.0, int inputs = 2, int outputs = 2)
    {
        processor->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* identifier, float plainValue)
    {
        auto* parameter = processor->parameters.getParameter (identifier);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void process (juce::AudioBuffer<float>& buffer) { processor->processBlock (buffer, midi); }

    CorvaneAudioProcessor* operator->() { return processor.get(); }
};
