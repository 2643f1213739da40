/*
 * Checks that a parameter is written as one complete gesture, and only when the write would change
 * something. The fixture counts gesture begins, values and ends on the host, so a refused write
 * shows as unchanged counts and an accepted one as one more of each.
 */
#include "ui/auto/ParameterGestureWriter.h"

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct GestureWriterFixture : ::testing::Test
{
    ParameterTreeHost host;
    ParameterGestureWriter writer { host.tree };
    GestureCounter gestures { host };

    void expectGestures (int count)
    {
        // Equal counts mean that no gesture is left open and none carries more than one value.
        EXPECT_EQ (gestures.begun, count);
        EXPECT_EQ (gestures.values, count);
        EXPECT_EQ (gestures.ended, count);
    }
};
} // namespace

TEST_F (GestureWriterFixture, AFloatIsWrittenOnlyWhenItMovesByAtLeastFiveTenThousandths)
{
    // The small steps below are measured from 0, so the test depends on this default.
    ASSERT_EQ (writer.currentValue (ParameterIds::inputGainDb), 0.0f);

    EXPECT_FALSE (writer.setFloat (ParameterIds::inputGainDb, 0.0004f));
    EXPECT_FALSE (writer.setFloat (ParameterIds::inputGainDb, -0.0004f));
    expectGestures (0);

    EXPECT_TRUE (writer.setFloat (ParameterIds::inputGainDb, 0.0005f));
    expectGestures (1);

    EXPECT_TRUE (writer.setFloat (ParameterIds::inputGainDb, -6.0f));
    EXPECT_NEAR (writer.currentValue (ParameterIds::inputGainDb), -6.0f, 1.0e-4f);
    expectGestures (2);

    // Neither value is a number a parameter can hold; they must be refused before a gesture
    // begins, and the last good value stays.
    EXPECT_FALSE (writer.setFloat (ParameterIds::inputGainDb, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (writer.setFloat (ParameterIds::inputGainDb, std::numeric_limits<float>::infinity()));
    expectGestures (2);
    EXPECT_NEAR (writer.currentValue (ParameterIds::inputGainDb), -6.0f, 1.0e-4f);
}

TEST_F (GestureWriterFixture, ASwitchIsWrittenOnlyWhenItsOnStateDiffers)
{
    // Accepts either starting state: setBool returns true if it had to switch on, and otherwise
    // the value must already be on. The count is read afterwards because this may have made a
    // gesture.
    ASSERT_TRUE (writer.setBool (ParameterIds::inputHpfEnable, true) || writer.currentValue (ParameterIds::inputHpfEnable) >= 0.5f);
    const int before = gestures.begun;

    EXPECT_FALSE (writer.setBool (ParameterIds::inputHpfEnable, true)) << "already on";
    EXPECT_EQ (gestures.begun, before);

    EXPECT_TRUE (writer.setBool (ParameterIds::inputHpfEnable, false));
    EXPECT_EQ (writer.currentValue (ParameterIds::inputHpfEnable), 0.0f);
    EXPECT_EQ (gestures.begun, before + 1);
    EXPECT_EQ (gestures.ended, before + 1);
}

TEST_F (GestureWriterFixture, AChoiceIsLimitedToItsLastIndexAndWrittenOnlyWhenItDiffers)
{
    ASSERT_EQ (writer.currentValue (ParameterIds::micPreType), 0.0f);

    EXPECT_FALSE (writer.setChoice (ParameterIds::micPreType, 0));
    // -3 is limited to 0 before the comparison, so it equals the current choice and nothing is
    // written.
    EXPECT_FALSE (writer.setChoice (ParameterIds::micPreType, -3)) << "below the first index is the first";
    expectGestures (0);

    EXPECT_TRUE (writer.setChoice (ParameterIds::micPreType, 7));
    EXPECT_EQ (writer.currentValue (ParameterIds::micPreType), 2.0f) << "\"SOLID STATE\", the last of three";
    expectGestures (1);

    // The 7 above was stored as 2, so asking for 2 is no change.
    EXPECT_FALSE (writer.setChoice (ParameterIds::micPreType, 2));
    expectGestures (1);
}

TEST_F (GestureWriterFixture, AnUnknownIdentifierWritesNothingAndReadsAsZero)
{
    // Each setter has to cope with an identifier that is not in the tree and report false.
    EXPECT_FALSE (writer.setBool ("noSuchParameter", true));
    EXPECT_FALSE (writer.setFloat ("noSuchParameter", 3.0f));
    EXPECT_FALSE (writer.setChoice ("noSuchParameter", 1));
    EXPECT_EQ (writer.currentValue ("noSuchParameter"), 0.0f);
    expectGestures (0);
}
