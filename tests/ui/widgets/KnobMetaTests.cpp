/*
 * Runs KnobMeta::setupKnobMeta on a bare slider and reads back the properties it tagged and the
 * double-click return it set. One ID is in the tree of KnobParameters and one is not, so both
 * outcomes are covered.
 */
#include <gtest/gtest.h>

#include "ui/widgets/KnobFixture.h"

TEST (KnobMeta, TagsTheKnobAndRecordsItsParametersDefault)
{
    KnobParameters parameters;
    // No attachment is made here, so the double-click value can only come from the set-up itself.
    juce::Slider knob;
    KnobMeta::setupKnobMeta (knob, parameters.tree, "inputLpfHz", KnobMeta::zeroAndHalfTicks, true, true, KnobMeta::accentRing, true);

    const auto& properties = knob.getProperties();
    EXPECT_EQ (properties[KnobMeta::paramId].toString(), "inputLpfHz");
    EXPECT_EQ ((int) properties[KnobMeta::scale], 2);
    EXPECT_TRUE ((bool) properties[KnobMeta::isBipolar]);
    EXPECT_TRUE ((bool) properties[KnobMeta::hasMacroRing]);
    EXPECT_EQ ((int) properties[KnobMeta::ringColour], 2) << "every knob gets the second ring colour, whatever is asked";
    EXPECT_TRUE ((bool) properties[KnobMeta::isInverted]);
    EXPECT_FALSE (properties.contains (KnobMeta::kind));
    // This default is normalised: 20000 Hz is the top of the 2000..20000 Hz range, so it is 1.0
    // whatever the skew.
    EXPECT_DOUBLE_EQ ((double) properties[KnobMeta::defaultNorm], 1.0);

    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_NEAR (knob.getDoubleClickReturnValue(), 20000.0, 1.0e-3) << "the default in the parameter's own units";
}

TEST (KnobMeta, AnIdMissingFromTheTreeGetsTheTagsButNoDefault)
{
    KnobParameters parameters;
    juce::Slider knob;
    KnobMeta::setupKnobMeta (knob, parameters.tree, "notInTree", KnobMeta::plainScale, false, false, KnobMeta::accentAltRing, false);

    EXPECT_EQ (knob.getProperties()[KnobMeta::paramId].toString(), "notInTree");
    EXPECT_EQ ((int) knob.getProperties()[KnobMeta::scale], 1);
    EXPECT_FALSE (knob.getProperties().contains (KnobMeta::defaultNorm));
    EXPECT_FALSE (knob.isDoubleClickReturnEnabled());
}
