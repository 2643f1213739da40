#include "parameters/ParameterIds.h"
#include "processor/ParameterChangeCount.h"
#include "support/PlainParameterTree.h"

#include <gtest/gtest.h>

// The block callback reads the parameters again only when the count moved: every way a value changes must move it,
// and it must move only once the new raw value is there to be read.
TEST (ParameterChangeCount, EveryChangedValueMovesTheCountAfterTheRawValueIsStored)
{
    PlainParameterTree tree;
    ParameterChangeCount changes (tree.host.tree);

    struct Case
    {
        juce::String identifier;
        float plainValue;
    };
    const Case cases[] = { { ParameterIds::eqOn, 1.0f },
                           { ParameterIds::band (ParameterIds::peqGainPrefix, 8), -6.0f },
                           { ParameterIds::limiterCeilingDb, -3.0f },
                           { ParameterIds::mode, 0.0f } };

    for (const auto& c : cases)
    {
        const auto* raw = tree.host.tree.getRawParameterValue (c.identifier);
        const auto before = changes.count();
        tree.set (c.identifier, c.plainValue);
        EXPECT_EQ (changes.count(), before + 1) << c.identifier;
        EXPECT_FLOAT_EQ (raw->load(), c.plainValue) << c.identifier;

        tree.set (c.identifier, c.plainValue);
        EXPECT_EQ (changes.count(), before + 1) << c.identifier << ": the same value again changes nothing";
    }
}

TEST (ParameterChangeCount, AReplacedStateMovesTheCountForTheValuesItChanges)
{
    PlainParameterTree tree;
    ParameterChangeCount changes (tree.host.tree);

    auto state = tree.host.tree.copyState();
    tree.set (ParameterIds::tapeOn, 1.0f);
    tree.set (ParameterIds::dynMix, 0.25f);

    const auto before = changes.count();
    tree.host.tree.replaceState (state);
    EXPECT_EQ (changes.count(), before + 2);
    EXPECT_FLOAT_EQ (tree.plain (ParameterIds::dynMix), 1.0f);
}
