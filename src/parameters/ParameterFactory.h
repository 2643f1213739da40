#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// Building blocks of the parameter layout: range kinds and parameter constructors with
// the attributes every parameter of the plug-in shares (version hint 0, generic category).
namespace Parameters
{
// Frequencies: equal knob travel per octave between start and end.
juce::NormalisableRange<float> makeLogHzRange (float start, float end);

// 0..1 with normalised position x mapping to x^exponent: fine control at low amounts.
juce::NormalisableRange<float> makePowRange01 (float exponent);

using ValueToText = std::function<juce::String (float)>;
using TextToValue = std::function<float (const juce::String&)>;

// How a float parameter shows and reads its value.
struct TextFunctions
{
    ValueToText toText;
    TextToValue fromText;
};

enum class Automation
{
    automatable,
    notAutomatable
};

// The rows of the layout, appended in order.
class ParameterList
{
public:
    void addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
                   float defaultValue, const juce::String& label, const TextFunctions& text);
    void addBool (const juce::String& id, const juce::String& name, bool defaultValue,
                  Automation automation = Automation::automatable, bool isMeta = false);
    void addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& items,
                    int defaultIndex, Automation automation = Automation::automatable);

    // A 0..1 amount shown as a whole percentage and read as one.
    void addPercent01 (const juce::String& id, const juce::String& name, float defaultValue);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> release() { return std::move (parameters); }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
};
} // namespace Parameters
