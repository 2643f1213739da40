/*
 * Selects combo box items without notification, so that filling a selector does not write to its
 * parameter.
 */
#include "ui/sections/SectionBindings.h"

namespace SectionBindings
{
void addItemsAndSelectChoice (juce::ComboBox& selector,
                              const juce::StringArray& items,
                              juce::AudioProcessorValueTreeState& parameters,
                              const juce::String& id)
{
    selector.addItemList (items, 1);
    const auto* parameter = parameters.getParameter (id);
    const auto normalised = parameter != nullptr ? parameter->getValue() : 0.0f;
    // Spreads 0 to 1 over the items: with five, 0.5 gives index 2, id 3. An empty list makes the
    // factor -1, and jmax keeps the index at 0.
    const auto index = juce::jmax (juce::roundToInt (normalised * (float) (selector.getNumItems() - 1)), 0);
    selector.setSelectedId (index + 1, juce::dontSendNotification);
}

void keepAnItemSelected (juce::ComboBox& selector)
{
    if (selector.getSelectedId() == 0 && selector.getNumItems() > 0)
        selector.setSelectedItemIndex (0, juce::dontSendNotification);
}
} // namespace SectionBindings
