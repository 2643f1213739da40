#pragma once

#include "dsp/engine/IModule.h"

// A linearly smoothed gain with a bypass flag: the engine's output gain stage.
class GainModule : public IModule
{
public:
    const char* getId() const override { return "gain"; }

    // Unity gain with no ramp pending, whatever the gain was before; later changes ramp over 10 ms.
    void prepare (const juce::dsp::ProcessSpec& processSpec) override;

    // Jumps to the target gain and recomputes the ramp length for the prepared rate.
    void reset() override;

    // Applies the gain in place unless bypassed, in which case the block is left untouched.
    void process (juce::dsp::AudioBlock<float>& block) noexcept override;

    bool bypassed = false;
    juce::dsp::Gain<float> gain;
};
