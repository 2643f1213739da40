#include "editor/PlainParameters.h"

float PlainParameters::value (const juce::String& id, float fallback) const
{
    const auto* raw = tree.getRawParameterValue (id);
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
}

bool PlainParameters::isOn (const juce::String& id, bool fallback) const
{
    return value (id, fallback ? 1.0f : 0.0f) >= 0.5f;
}

int PlainParameters::index (const juce::String& id, int fallback) const
{
    return (int) value (id, (float) fallback);
}

void PlainParameters::set (const juce::String& id, float plainValue)
{
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void PlainParameters::setToDefault (const juce::String& id)
{
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}
