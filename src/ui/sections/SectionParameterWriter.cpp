/*
 * Checks that a bool or choice parameter exists in the expected kind before handing the write to
 * the gesture writer, while float writes go straight through.
 */
#include "ui/sections/SectionParameterWriter.h"

namespace
{
template <typename Kind>
Kind* parameterOfKind (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The cast passes null on, so an unknown id and a parameter of another kind both come back as
    // null.
    return dynamic_cast<Kind*> (tree.getParameter (id));
}
} // namespace

void SectionParameterWriter::setBool (const juce::String& id, bool on)
{
    if (parameterOfKind<juce::AudioParameterBool> (tree, id) != nullptr)
        writer.setBool (id, on);
}

void SectionParameterWriter::setFloat (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

void SectionParameterWriter::setChoice (const juce::String& id, int index)
{
    if (parameterOfKind<juce::AudioParameterChoice> (tree, id) != nullptr)
        writer.setChoice (id, index);
}

bool SectionParameterWriter::toggleBool (const juce::String& id)
{
    if (parameterOfKind<juce::AudioParameterBool> (tree, id) == nullptr)
        return false;
    auto& parameter = *tree.getParameter (id);
    // A value of exactly 0.5 counts as on, so it flips to 0.
    ParameterGestureWriter::writeInGesture (parameter, parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
    return true;
}
