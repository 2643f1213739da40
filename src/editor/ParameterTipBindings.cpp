/*
 * Creates one parameter attachment for each tip whose parameter the tree has, the first four rows
 * in named members and the rest in a list, all passing their changes to one callback.
 */
#include "editor/ParameterTipBindings.h"

ParameterTipBindings::ParameterTipBindings (juce::AudioProcessorValueTreeState& tree, Callback onTipParameterChanged)
    : parameters (tree), callback (std::move (onTipParameterChanged))
{
    const auto& tips = ParameterTips::table();
    tapeOnAttachment = attach (tips[0]);
    tapeModeAttachment = attach (tips[1]);
    micPreOnAttachment = attach (tips[2]);
    micPreTypeAttachment = attach (tips[3]);
    for (auto tip = tips.begin() + ParameterTips::ownAttachmentCount; tip != tips.end(); ++tip)
        bindTipToParameter (*tip);
}

std::unique_ptr<juce::ParameterAttachment> ParameterTipBindings::attach (const ParameterTips::Tip& tip)
{
    auto* parameter = parameters.getParameter (tip.parameterId);
    if (parameter == nullptr)
        return nullptr;
    // The lambda keeps a reference to the tip, not a copy; it stays valid because the tips are
    // rows of the static table.
    return std::make_unique<juce::ParameterAttachment> (*parameter, [this, &tip] (float plainValue)
                                                        { callback (tip, plainValue); });
}

void ParameterTipBindings::bindTipToParameter (const ParameterTips::Tip& tip)
{
    if (auto attachment = attach (tip))
        tipAttachments.push_back (std::move (attachment));
}
