#pragma once

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <memory>

// A heap-allocated processor prepared for a layout, rate and block size, with plain-value parameter access.
struct PreparedProcessor
{
    std::unique_ptr<CorvaneAudioProcessor> processor = std::make_unique<CorvaneAudioProcessor>();
    juce::MidiBuffer midi;

    double sampleRate;
    int blockSize;

    explicit PreparedProcessor (int preparedBlockSize, double rate = 48000.0, int inputs = 2, int outputs = 2)
        : sampleRate (rate), blockSize (preparedBlockSize)
    {
        processor->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
        prepare();
    }

    void prepare() { processor->prepareToPlay (sampleRate, blockSize); }

    void set (const char* identifier, float plainValue)
    {
        auto* parameter = processor->parameters.getParameter (identifier);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** LIVE mode with every chain section and the output section off from preparation on, so the
        host hears the input stage alone (POST's oversampler alone would filter it). */
    void chainSectionsOff()
    {
        set (ParameterIds::mode, 0.0f);
        for (const auto* section : { ParameterIds::cleanOn, ParameterIds::micPreOn, ParameterIds::eqOn, ParameterIds::deesserOn, ParameterIds::dynamicsOn, ParameterIds::tapeOn, ParameterIds::effectOn,
                                     ParameterIds::tuningOn, ParameterIds::outputOn })
            set (section, 0.0f);
        prepare();
    }

    void process (juce::AudioBuffer<float>& buffer) { processor->processBlock (buffer, midi); }

    CorvaneAudioProcessor* operator->() { return processor.get(); }
};
