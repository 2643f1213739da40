#include "ui/sections/PostedParameterReaction.h"

namespace
{
/** The attachment's callback: posts the value with a weak reference to the panel and its own copy of the reaction,
    so that neither the panel nor this object has to outlive the posted call. */
PostedParameterReaction::Reaction posting (juce::Component& panel, PostedParameterReaction::Reaction reaction)
{
    return [safePanel = juce::Component::SafePointer<juce::Component> (&panel), reaction] (float plainValue)
    {
        juce::MessageManager::callAsync ([safePanel, reaction, plainValue]
                                         {
                                             if (safePanel != nullptr)
                                                 reaction (plainValue); });
    };
}
} // namespace

PostedParameterReaction::PostedParameterReaction (juce::Component& panel, juce::RangedAudioParameter& parameter, Reaction reaction)
    : attachment (parameter, posting (panel, reaction))
{
    reaction (parameter.convertFrom0to1 (parameter.getValue()));
    attachment.sendInitialUpdate();
}

std::unique_ptr<PostedParameterReaction> PostedParameterReaction::to (juce::Component& panel,
                                                                      juce::AudioProcessorValueTreeState& parameters,
                                                                      const juce::String& id,
                                                                      Reaction reaction)
{
    if (auto* parameter = parameters.getParameter (id))
        return std::make_unique<PostedParameterReaction> (panel, *parameter, std::move (reaction));
    return nullptr;
}
