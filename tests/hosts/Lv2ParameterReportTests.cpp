#include <gtest/gtest.h>

#include "support/Lv2Description.h"
#include "support/MinimalLv2Host.h"

// The LV2 wrapper tells the host of every parameter the plug-in changes itself (a restored state, a preset, the editor)
// with a patch:Set in its output sequence, in the run after the change and in that run only; a change the host sent
// comes back to it in no run. These tests play the host against the built LV2 binary through its LV2 interface.

namespace
{
void setSavedValue (juce::XmlElement& state, const juce::String& identifier, float value)
{
    for (auto* parameter : state.getChildWithTagNameIterator ("PARAM"))
        if (parameter->getStringAttribute ("id") == identifier)
            parameter->setAttribute ("value", value);
}
} // namespace

TEST (Lv2ParameterReport, APlugInSideChangeIsReportedInTheNextRunOnceAndAHostChangeNever)
{
    MinimalLv2Host host (Lv2Description::bundle());
    ASSERT_TRUE (host.loaded()) << "could not instantiate " << Lv2Description::bundle().getFullPathName();
    for (int run = 0; run < 4; ++run)
        host.run();
    EXPECT_TRUE (host.run().empty()) << "a run after no change reports changes";

    struct Change
    {
        const char* identifier;
        float value;
    };
    const Change changes[] { { "outputGainDb", -6.0f }, { "tuningKey", 3.0f } };

    const auto state = host.savedState();
    ASSERT_NE (state, nullptr);
    for (const auto& change : changes)
        setSavedValue (*state, change.identifier, change.value);
    host.restore (*state);

    const auto reported = host.run();
    for (const auto& change : changes)
    {
        ASSERT_EQ (reported.count (change.identifier), 1u) << change.identifier << " was not reported after a restore";
        EXPECT_FLOAT_EQ (reported.at (change.identifier), change.value) << change.identifier;
    }
    EXPECT_TRUE (host.run().empty()) << "a change is reported again in a later run";

    const auto echoed = host.run ({ { "outputGainDb", 3.0f } });
    EXPECT_EQ (echoed.count ("outputGainDb"), 0u) << "the host's own change came back to it";
    EXPECT_EQ (host.savedParameters().at ("outputGainDb"), 3.0f);
    EXPECT_TRUE (host.run().empty());
}
