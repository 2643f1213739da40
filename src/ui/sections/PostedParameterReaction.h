#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/**
    A panel's reaction to one of its parameters, whoever changes it (the panel, the host's automation on any thread,
    a preset or a state load): the new plain value is posted to the message thread holding only a weak reference to
    the panel, and the reaction runs there while the panel still exists; work for a panel that is gone is dropped.

    At construction the reaction first runs at once with the parameter's current value, then the value is posted once
    more, as every later change is. Owned by the panel it reacts for. Message thread only.
*/
class PostedParameterReaction
{
public:
    using Reaction = std::function<void (float plainValue)>;

    PostedParameterReaction (juce::Component& panel, juce::RangedAudioParameter& parameter, Reaction reaction);

    /** A reaction to the parameter of that identifier; none when the tree has no such parameter. */
    static std::unique_ptr<PostedParameterReaction> to (juce::Component& panel,
                                                        juce::AudioProcessorValueTreeState& parameters,
                                                        const juce::String& id,
                                                        Reaction reaction);

private:
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (PostedParameterReaction)
};
