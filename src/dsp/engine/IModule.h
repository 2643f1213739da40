#pragma once

#include <juce_dsp/juce_dsp.h>

// A processing module: identify, prepare, reset, process in place, report latency.
class IModule
{
public:
    virtual ~IModule() = default;

    virtual const char* getId() const = 0;
    virtual void prepare (const juce::dsp::ProcessSpec& processSpec) = 0;
    virtual void reset() = 0;
    virtual void process (juce::dsp::AudioBlock<float>& block) noexcept = 0;
    virtual int getLatencySamples() const { return 0; }
};
