#include <gtest/gtest.h>

#include "support/Lv2Description.h"
#include "support/ParameterTreeHost.h"

// The lists a generic LV2 host offers for the choices and switches, read from the built bundle's description with
// serdi (the LV2 tool chain's own Turtle reader): each entry's value must be the plain value that the plug-in's LV2
// wrapper reads as that item, its index, and the entries must name the items in order.

TEST (Lv2ChoiceLists, EveryListEntryIsThePlainValueOfItsItem)
{
    if (! Lv2Description::serdi.existsAsFile())
        GTEST_SKIP() << "serdi is not installed (scripts/install-deps.sh installs it)";
    const auto read = Lv2Description::lists();
    ASSERT_TRUE (read.has_value()) << "serdi could not read " << Lv2Description::bundle().getFullPathName();
    const auto& lists = *read;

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
