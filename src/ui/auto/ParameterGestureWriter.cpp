/*
 * Each setter looks its parameter up in the tree, compares the current value in plain units with
 * the requested one, and passes a real change to writeInGesture, which converts it to the host's 0
 * to 1 scale.
 */
#include "ui/auto/ParameterGestureWriter.h"

#include <cmath>

namespace
{
float plainValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

void ParameterGestureWriter::writeInGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

bool ParameterGestureWriter::setBool (const juce::String& id, bool on)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr || (plainValueOf (*parameter) >= 0.5f) == on)
        return false;

    writeInGesture (*parameter, on ? 1.0f : 0.0f);
    return true;
}

bool ParameterGestureWriter::setFloat (const juce::String& id, float plainValue)
{
    auto* parameter = tree.getParameter (id);
    // The finite test is needed beside the difference test: a NaN difference is not below 0.0005,
    // so NaN would otherwise go on to be written.
    if (parameter == nullptr || ! std::isfinite (plainValue) || std::abs (plainValueOf (*parameter) - plainValue) < 0.0005f)
        return false;

    writeInGesture (*parameter, plainValue);
    return true;
}

bool ParameterGestureWriter::setChoice (const juce::String& id, int index)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return false;

    // The end of the range serves as the last index: with an end of 3, a request for 7 becomes 3
    // and one for -1 becomes 0.
    const int lastIndex = juce::roundToInt (parameter->getNormalisableRange().end);
    const int limited = juce::jlimit (0, juce::jmax (0, lastIndex), index);
    if (juce::roundToInt (plainValueOf (*parameter)) == limited)
        return false;

    writeInGesture (*parameter, (float) limited);
    return true;
}

float ParameterGestureWriter::currentValue (const juce::String& id) const
{
    const auto* parameter = tree.getParameter (id);
    return parameter != nullptr ? plainValueOf (*parameter) : 0.0f;
}
