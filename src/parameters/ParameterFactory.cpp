/*
 * Builds the JUCE ranges and parameter objects that the layout is made of. The two range makers
 * return a forward mapping and its inverse, which must stay exact opposites, or a value would move
 * on each trip through the host's 0..1 form. The add methods wrap their arguments in JUCE
 * attributes and append to one vector, so the order of the calls is the order of the parameters.
 */
#include "parameters/ParameterFactory.h"

#include "parameters/ParameterParsing.h"
#include "parameters/ParameterText.h"

#include <cmath>

namespace Parameters
{
namespace
{
juce::ParameterID idFor (const juce::String& id) { return { id, 0 }; }
} // namespace

juce::NormalisableRange<float> makeLogHzRange (float start, float end)
{
    // Both ends must be above zero and differ, as the logarithms are taken and divided by their
    // difference.
    const double logStart = std::log ((double) start);
    const double logEnd = std::log ((double) end);

    auto fromNormalised = [logStart, logEnd] (float, float, float x)
    {
        // Half travel is the geometric mean: 20 to 200 Hz gives about 63 Hz.
        return (float) std::exp (logStart + (double) x * (logEnd - logStart));
    };

    // Values are clamped into the range first, so zero, negative or huge entries map to an end.
    auto toNormalised = [logStart, logEnd, start, end] (float, float, float v)
    {
        const double clamped = juce::jlimit ((double) start, (double) end, (double) v);
        return (float) ((std::log (clamped) - logStart) / (logEnd - logStart));
    };

    return { start, end, fromNormalised, toNormalised };
}

juce::NormalisableRange<float> makePowRange01 (float exponent)
{
    auto fromNormalised = [exponent] (float start, float end, float x)
    {
        return start + (end - start) * std::pow (x, exponent);
    };

    auto toNormalised = [exponent] (float start, float end, float v)
    {
        // Without the limit a negative proportion would make std::pow return NaN. With exponent
        // 1.6, the value 0.25 sits at about 0.42 of the travel.
        const float proportion = juce::jlimit (0.0f, 1.0f, (v - start) / (end - start));
        return std::pow (proportion, 1.0f / exponent);
    };

    return { 0.0f, 1.0f, fromNormalised, toNormalised };
}

void ParameterList::addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
                              float defaultValue, const juce::String& label, const TextFunctions& text)
{
    // JUCE also passes a maximum text length, which the wrapper drops.
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel (label)
                                .withStringFromValueFunction ([toText = text.toText] (float v, int)
                                                              { return toText (v); })
                                .withValueFromStringFunction (text.fromText);

    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (idFor (id), name, range, defaultValue, attributes));
}

void ParameterList::addBool (const juce::String& id, const juce::String& name, bool defaultValue,
                             Automation automation, bool isMeta)
{
    const auto attributes = juce::AudioParameterBoolAttributes()
                                .withAutomatable (automation == Automation::automatable)
                                .withMeta (isMeta);

    parameters.push_back (std::make_unique<juce::AudioParameterBool> (idFor (id), name, defaultValue, attributes));
}

void ParameterList::addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& items,
                               int defaultIndex, Automation automation)
{
    const auto attributes = juce::AudioParameterChoiceAttributes()
                                .withAutomatable (automation == Automation::automatable);

    // The value is the item's index, so reordering items changes what saved states mean.
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (idFor (id), name, items, defaultIndex, attributes));
}

void ParameterList::addPercent01 (const juce::String& id, const juce::String& name, float defaultValue)
{
    // Without an interval the amount is continuous; only its text is rounded.
    addFloat (id, name, { 0.0f, 1.0f }, defaultValue, {}, { makePercentString01, parsePercent });
}
} // namespace Parameters
