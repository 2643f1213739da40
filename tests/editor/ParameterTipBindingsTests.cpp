/*
 * Checks that ParameterTipBindings turns parameter changes into callbacks carrying the tip and the
 * plain value. The tests write through the host-notifying setter and look at Heard straight
 * afterwards, so delivery has to happen within the write. They also cover silence at construction,
 * a parameter without a tip and a tree that lacks most of the parameters.
 */
#include <gtest/gtest.h>

#include "editor/ParameterTipBindings.h"
#include "support/NullProcessor.h"
#include "support/ParameterTreeHost.h"

#include <map>

namespace
{
/** What the bindings delivered, by identifier. */
struct Heard
{
    std::map<juce::String, float> values;
    int calls = 0;

    // The callback keeps a pointer to this Heard, so Heard must be declared before the bindings
    // and must not move while they live.
    ParameterTipBindings::Callback callback()
    {
        return [this] (const ParameterTips::Tip& tip, float plainValue)
        {
            values[tip.parameterId] = plainValue;
            ++calls;
        };
    }
};

/** Moves a parameter to another legal value: the far end of its range from where it is. */
float moveAway (juce::RangedAudioParameter& parameter)
{
    // Going to the far end guarantees a real change whatever the default is. A three-way choice at
    // index 0 goes to normalised 1 and returns 2.
    const auto target = parameter.getValue() < 0.5f ? 1.0f : 0.0f;
    parameter.setValueNotifyingHost (target);
    return parameter.convertFrom0to1 (target);
}
} // namespace

TEST (ParameterTipBindings, EveryTipHearsItsParameterWithThePlainValueAndNothingAtTheStart)
{
    ParameterTreeHost host;
    Heard heard;
    ParameterTipBindings bindings (host.tree, heard.callback());
    EXPECT_EQ (heard.calls, 0) << "no initial update";

    for (const auto& tip : ParameterTips::table())
    {
        SCOPED_TRACE (tip.parameterId);
        const auto expected = moveAway (host.parameter (tip.parameterId));
        ASSERT_EQ (heard.values.count (tip.parameterId), 1u);
        EXPECT_FLOAT_EQ (heard.values[tip.parameterId], expected);
    }
    // One call per tip in total, so no change was delivered twice.
    EXPECT_EQ (heard.calls, (int) ParameterTips::table().size());

    host.parameter ("inputGainDb").setValueNotifyingHost (0.9f);
    EXPECT_EQ (heard.calls, (int) ParameterTips::table().size()) << "a parameter without a tip says nothing";
}

TEST (ParameterTipBindings, ATreeWithoutSomeParametersStillBindsTheOthers)
{
    NullProcessor processor;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "cleanOn", 1 }, "Clean", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "tapeOn", 1 }, "Tape", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "eqMode", 1 }, "EQ Mode", juce::StringArray { "Tone", "Cleanup", "Colour" }, 0));
    juce::AudioProcessorValueTreeState tree (processor, nullptr, "Parameters", std::move (layout));

    Heard heard;
    ParameterTipBindings bindings (tree, heard.callback());
    for (const auto* id : { "cleanOn", "tapeOn", "eqMode" })
        tree.getParameter (id)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (heard.calls, 3);
    // Normalised 1 on three choices arrives as index 2, the plain value.
    EXPECT_EQ (heard.values["eqMode"], 2.0f);
    EXPECT_EQ (heard.values.count ("globalBypass"), 0u);
}
