#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** Counts the changes of every parameter of a tree, on whichever thread makes them: the tree stores a new raw value
    before it tells its listeners, so a block callback that finds the count unchanged since it last read the raw
    values knows they are all still the same. Lock-free for the reader; the count wraps around. */
class ParameterChangeCount : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ParameterChangeCount (juce::AudioProcessorValueTreeState& tree);
    ~ParameterChangeCount() override;

    /** The changes so far; read it before the raw values it stands for. */
    std::uint32_t count() const noexcept { return changes.load (std::memory_order_acquire); }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& tree;
    std::atomic<std::uint32_t> changes { 0 };

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeCount)
};
