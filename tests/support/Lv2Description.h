#pragma once

#include "TestPaths.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

// The built LV2 bundle's description as a host reads it: serdi (the LV2 tool chain's own Turtle reader) turns
// dsp.ttl into N-Triples, from which the list entries that a host offers for each parameter are taken.
namespace Lv2Description
{
inline const juce::File serdi { "/usr/bin/serdi" };
inline const juce::String pluginUri = "https://corvane.audio/plugins/corvane";

inline juce::File bundle() { return juce::File (CORVANE_LV2_BUNDLE_PATH); }

/** A parameter's list: entry value -> entry label. */
using List = std::map<double, juce::String>;

namespace Detail
{
struct Triple
{
    juce::String subject, predicate, object;
};

// One N-Triples line: two terms without spaces, then the object up to the closing " .".
inline std::optional<Triple> parseLine (const juce::String& line)
{
    const auto subject = line.upToFirstOccurrenceOf (" ", false, false);
    const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
    const auto predicate = rest.upToFirstOccurrenceOf (" ", false, false);
    const auto object = rest.fromFirstOccurrenceOf (" ", false, false).trimEnd();
    if (subject.isEmpty() || predicate.isEmpty() || ! object.endsWith (" ."))
        return std::nullopt;
    return Triple { subject, predicate, object.dropLastCharacters (2) };
}

inline juce::String literalText (const juce::String& object)
{
    return object.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
}
} // namespace Detail

/** Every parameter's list by identifier; nullopt when serdi cannot read the description. */
inline std::optional<std::map<juce::String, List>> lists()
{
    juce::ChildProcess reader;
    if (! reader.start (juce::StringArray { serdi.getFullPathName(), "-i", "turtle", "-o", "ntriples",
                                            bundle().getChildFile ("dsp.ttl").getFullPathName() }))
        return std::nullopt;
    const auto ntriples = reader.readAllProcessOutput();
    if (reader.getExitCode() != 0)
        return std::nullopt;

    const juce::String parameterPrefix = "<" + pluginUri + ":";
    std::map<juce::String, juce::StringArray> entriesOf;
    std::map<juce::String, juce::String> labelOf, valueOf;
    for (const auto& line : juce::StringArray::fromLines (ntriples))
        if (const auto triple = Detail::parseLine (line))
        {
            if (triple->predicate == "<http://lv2plug.in/ns/lv2core#scalePoint>" && triple->subject.startsWith (parameterPrefix))
                entriesOf[triple->subject.fromFirstOccurrenceOf (parameterPrefix, false, false).dropLastCharacters (1)].add (triple->object);
            else if (triple->predicate == "<http://www.w3.org/2000/01/rdf-schema#label>")
                labelOf[triple->subject] = Detail::literalText (triple->object);
            else if (triple->predicate == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>")
                valueOf[triple->subject] = Detail::literalText (triple->object);
        }

    std::map<juce::String, List> result;
    for (const auto& [identifier, entries] : entriesOf)
        for (const auto& entry : entries)
            result[identifier][valueOf[entry].getDoubleValue()] = labelOf[entry];
    return result;
}
} // namespace Lv2Description
