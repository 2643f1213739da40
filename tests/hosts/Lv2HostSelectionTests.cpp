#include <gtest/gtest.h>

#include "support/Lv2Description.h"
#include "support/MinimalLv2Host.h"

#include <optional>

// A host that offers a choice's list selects an item by sending the value its description gives that item. This
// test plays such a host against the built LV2 binary, through the plug-in's LV2 interface only: it sends each
// selection as jalv does (a patch:Set of the entry's value), then asks the plug-in for its LV2 state and reads
// which item it holds.

namespace
{
/** The value the description's list gives the entry with this label. */
std::optional<float> entryValue (const Lv2Description::List& list, const juce::String& label)
{
    for (const auto& [value, entryLabel] : list)
        if (entryLabel == label)
            return (float) value;
    return std::nullopt;
}
} // namespace

TEST (Lv2HostSelection, TheItemAHostPicksFromTheListIsTheOneThePlugInHolds)
{
    if (! Lv2Description::serdi.existsAsFile())
        GTEST_SKIP() << "serdi is not installed (scripts/install-deps.sh installs it)";
    const auto lists = Lv2Description::lists();
    ASSERT_TRUE (lists.has_value());

    MinimalLv2Host host (Lv2Description::bundle());
    ASSERT_TRUE (host.loaded()) << "could not instantiate " << Lv2Description::bundle().getFullPathName();

    struct Pick
    {
        const char* identifier;
        const char* item;
        int index;
    };
    const std::vector<std::vector<Pick>> rounds {
        { { "bodyType", "Low Shelf", 1 }, { "micPreType", "TRANSFORMER", 1 }, { "tuningKey", "C#", 1 } },
        { { "bodyType", "High Cut", 4 }, { "micPreType", "SOLID STATE", 2 }, { "tuningKey", "Auto", 12 } },
    };
    for (const auto& picks : rounds)
    {
        std::vector<std::pair<juce::String, float>> selections;
        for (const auto& pick : picks)
        {
            const auto value = entryValue (lists->at (pick.identifier), pick.item);
            ASSERT_TRUE (value.has_value()) << pick.identifier << " lists no \"" << pick.item << "\"";
            selections.emplace_back (pick.identifier, *value);
        }
        host.select (selections);

        const auto held = host.savedParameters();
        for (const auto& pick : picks)
        {
            ASSERT_EQ (held.count (pick.identifier), 1u) << pick.identifier << " is missing from the plug-in's state";
            EXPECT_EQ (held.at (pick.identifier), (float) pick.index) << pick.identifier << ": \"" << pick.item << "\"";
        }
    }
}
