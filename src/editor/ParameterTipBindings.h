#pragma once

#include "editor/ParameterTips.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** Binds every parameter tip to its parameter: a change of the parameter reaches the callback with the tip and the
    plain value, on the message thread (posted there when the change came from another thread). No initial update is
    sent; a tip whose parameter the tree lacks is left out. The bindings end with the object. */
class ParameterTipBindings
{
public:
    using Callback = std::function<void (const ParameterTips::Tip&, float plainValue)>;

    ParameterTipBindings (juce::AudioProcessorValueTreeState& parameters, Callback onTipParameterChanged);

private:
    std::unique_ptr<juce::ParameterAttachment> attach (const ParameterTips::Tip& tip);
    void bindTipToParameter (const ParameterTips::Tip& tip);

    juce::AudioProcessorValueTreeState& parameters;
    Callback callback;
    std::unique_ptr<juce::ParameterAttachment> tapeOnAttachment, tapeModeAttachment, micPreOnAttachment, micPreTypeAttachment;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> tipAttachments;

    // The attachments' callbacks hold this object's address.
    JUCE_DECLARE_NON_COPYABLE (ParameterTipBindings)
    JUCE_DECLARE_NON_MOVEABLE (ParameterTipBindings)
};
