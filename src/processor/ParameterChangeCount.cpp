/*
 * Listens to each parameter of the tree that has an identifier and adds one to an atomic counter
 * per change; the destructor repeats the constructor's walk to undo each registration.
 */
#include "processor/ParameterChangeCount.h"

namespace
{
template <typename Action>
void forEachIdentifier (juce::AudioProcessorValueTreeState& tree, Action&& action)
{
    for (auto* parameter : tree.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            action (withId->paramID);
}
} // namespace

ParameterChangeCount::ParameterChangeCount (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    forEachIdentifier (tree, [this] (const juce::String& identifier)
                       { tree.addParameterListener (identifier, this); });
}

ParameterChangeCount::~ParameterChangeCount()
{
    forEachIdentifier (tree, [this] (const juce::String& identifier)
                       { tree.removeParameterListener (identifier, this); });
}

void ParameterChangeCount::parameterChanged (const juce::String&, float)
{
    // The release pairs with the acquire in count(), so a reader that sees this increment also
    // sees the writes made before it.
    changes.fetch_add (1, std::memory_order_release);
}
