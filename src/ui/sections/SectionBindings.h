#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** How the section panels bind their controls to the parameter tree. A control whose parameter the tree lacks stays
    a plain control. Message thread only. */
namespace SectionBindings
{
/** The framework's attachment of the control to the parameter of that identifier; none when there is no such
    parameter. */
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, Control& control)
{
    if (parameters.getParameter (id) == nullptr)
        return nullptr;
    return std::make_unique<Attachment> (parameters, id, control);
}

/** Adds a selector's items (ids 1, 2, 3 ... in list order) after its attachment was made, when the attachment found
    nothing to select, and selects the parameter's choice without notification (the first item without the
    parameter). */
void addItemsAndSelectChoice (juce::ComboBox& selector,
                              const juce::StringArray& items,
                              juce::AudioProcessorValueTreeState& parameters,
                              const juce::String& id);

/** Puts a selector that shows nothing back on its first item, without notification. */
void keepAnItemSelected (juce::ComboBox& selector);
} // namespace SectionBindings
