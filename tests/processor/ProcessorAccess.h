#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

// The processor as a host reaches it: parameters by plain value, and its state restored from a saved block.
namespace ProcessorAccess
{
inline void setPlain (CorvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainOf (CorvaneAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

inline void restore (CorvaneAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace ProcessorAccess
