/*
 * Looks up the tree's raw value pointers once at construction and answers reads from them, with
 * value(), isOn() and index() going through handle(), while writes go through the tree's own
 * parameter objects.
 */
#include "editor/PlainParameters.h"

PlainParameters::PlainParameters (juce::AudioProcessorValueTreeState& parameters) : tree (parameters)
{
    for (auto* parameter : tree.processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            if (const auto* raw = tree.getRawParameterValue (withId->paramID))
                rawValues.emplace (withId->paramID.toStdString(), raw);
}

PlainParameters::Handle PlainParameters::handle (juce::StringRef id, float fallback) const
{
    const auto found = rawValues.find (std::string_view (id.text.getAddress()));
    return { found != rawValues.end() ? found->second : nullptr, fallback };
}

float PlainParameters::value (juce::StringRef id, float fallback) const
{
    return handle (id, fallback).value();
}

bool PlainParameters::isOn (juce::StringRef id, bool fallback) const
{
    // The fallback travels as 1 or 0, so the same threshold turns it back into the bool that was
    // given.
    return value (id, fallback ? 1.0f : 0.0f) >= 0.5f;
}

int PlainParameters::index (juce::StringRef id, int fallback) const
{
    // The cast drops the fraction: 2.9 reads as 2.
    return (int) value (id, (float) fallback);
}

void PlainParameters::set (const juce::String& id, float plainValue)
{
    // The host's side of a parameter runs from 0 to 1, so the plain value is converted first.
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void PlainParameters::setToDefault (const juce::String& id)
{
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}
