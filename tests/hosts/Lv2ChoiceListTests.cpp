#include <gtest/gtest.h>

#include "TestPaths.h"
#include "support/ParameterTreeHost.h"

#include <map>

// The lists a generic LV2 host offers for the choices and switches, read from the built bundle's description with
// serdi (the LV2 tool chain's own Turtle reader): each entry's value must be the plain value that the plug-in's LV2
// wrapper reads as that item, its index, and the entries must name the items in order.

namespace
{
const juce::String pluginPrefix = "<https://corvane.audio/plugins/corvane:";
const juce::String scalePoint = "<http://lv2plug.in/ns/lv2core#scalePoint>";
const juce::String label = "<http://www.w3.org/2000/01/rdf-schema#label>";
const juce::String value = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>";

struct Triple
{
    juce::String subject, predicate, object;
};

// One N-Triples line: two terms without spaces, then the object up to the closing " .".
std::optional<Triple> parseLine (const juce::String& line)
{
    const auto subject = line.upToFirstOccurrenceOf (" ", false, false);
    const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
    const auto predicate = rest.upToFirstOccurrenceOf (" ", false, false);
    auto object = rest.fromFirstOccurrenceOf (" ", false, false).trimEnd();
    if (subject.isEmpty() || predicate.isEmpty() || ! object.endsWith (" ."))
        return std::nullopt;
    return Triple { subject, predicate, object.dropLastCharacters (2) };
}

juce::String literalText (const juce::String& object)
{
    return object.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
}

// The list entries of every parameter: identifier -> (entry value -> entry label).
std::map<juce::String, std::map<double, juce::String>> listsInDescription (const juce::String& ntriples)
{
    std::map<juce::String, juce::StringArray> entriesOf;
    std::map<juce::String, juce::String> labelOf, valueOf;
    for (const auto& line : juce::StringArray::fromLines (ntriples))
        if (const auto triple = parseLine (line))
        {
            if (triple->predicate == scalePoint && triple->subject.startsWith (pluginPrefix))
                entriesOf[triple->subject.fromFirstOccurrenceOf (pluginPrefix, false, false).dropLastCharacters (1)].add (triple->object);
            else if (triple->predicate == label)
                labelOf[triple->subject] = literalText (triple->object);
            else if (triple->predicate == value)
                valueOf[triple->subject] = literalText (triple->object);
        }

    std::map<juce::String, std::map<double, juce::String>> lists;
    for (const auto& [identifier, entries] : entriesOf)
        for (const auto& entry : entries)
            lists[identifier][valueOf[entry].getDoubleValue()] = labelOf[entry];
    return lists;
}
} // namespace

TEST (Lv2ChoiceLists, EveryListEntryIsThePlainValueOfItsItem)
{
    if (! juce::File ("/usr/bin/serdi").existsAsFile())
        GTEST_SKIP() << "serdi is not installed (scripts/install-deps.sh installs it)";

    const auto description = juce::File (CORVANE_LV2_BUNDLE_PATH).getChildFile ("dsp.ttl");
    ASSERT_TRUE (description.existsAsFile()) << description.getFullPathName();
    juce::ChildProcess serdi;
    ASSERT_TRUE (serdi.start (juce::StringArray { "/usr/bin/serdi", "-i", "turtle", "-o", "ntriples", description.getFullPathName() }));
    const auto ntriples = serdi.readAllProcessOutput();
    ASSERT_EQ (serdi.getExitCode(), 0u);
    const auto lists = listsInDescription (ntriples);

    ParameterTreeHost host;
    int choices = 0, switches = 0;
    for (auto* parameter : host.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        juce::StringArray items;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            items = choice->choices, ++choices;
        else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
            items = { ranged->getText (0.0f, 64), ranged->getText (1.0f, 64) }, ++switches;
        else
            continue;

        const auto id = ranged->getParameterID();
        const auto found = lists.find (id);
        ASSERT_NE (found, lists.end()) << id << " offers no list";
        std::map<double, juce::String> expected;
        for (int i = 0; i < items.size(); ++i)
            expected[(double) i] = items[i];
        EXPECT_EQ (found->second, expected) << id;
    }
    EXPECT_EQ (choices, 35);
    EXPECT_EQ (switches, 46);
}
