/*
 * Checks a trace that samples the state of the effects once in 200 calls, for a timer to print
 * later. The counting side passes a function that makes the snapshot, and the printing side takes
 * the latest one, which empties the place it was kept in. Switching the trace on must come first,
 * as calls made while it is off are not counted.
 */
#include "diagnostics/EffectsTrace.h"

#include <gtest/gtest.h>

namespace
{
EffectsTrace::Snapshot snapshotNumbered (int call)
{
    EffectsTrace::Snapshot s;
    // The call's number travels in currentMode, so a taken snapshot tells which call left it.
    s.currentMode = call;
    return s;
}
} // namespace

TEST (EffectsTrace, LeavesEveryTwoHundredthCallStartingWithTheFirstAndCountsEachInstanceApart)
{
    EffectsTrace first, second;
    first.setEnabled (true);
    second.setEnabled (true);

    int calls = 0;
    first.countCall ([&]
                     { return snapshotNumbered (calls++); });
    ASSERT_TRUE (first.take().has_value());
    EXPECT_FALSE (first.take().has_value());

    for (int n = 1; n < 200; ++n)
        first.countCall ([&]
                         { return snapshotNumbered (n); });
    EXPECT_FALSE (first.take().has_value()) << "calls 1 ... 199 leave nothing";

    second.countCall ([]
                      { return snapshotNumbered (-1); });
    EXPECT_EQ (second.take()->currentMode, -1) << "the other instance starts its own count";

    first.countCall ([]
                     { return snapshotNumbered (200); });
    EXPECT_EQ (first.take()->currentMode, 200);

    // Calls 400 and 600 both publish here, and nothing is taken in between, so only 600 is left.
    for (int n = 201; n <= 600; ++n)
        first.countCall ([&]
                         { return snapshotNumbered (n); });
    EXPECT_EQ (first.take()->currentMode, 600) << "the timer prints the latest; older ones are replaced";
}

TEST (EffectsTrace, OffCountsNothingAndPublishesNothing)
{
    EffectsTrace trace;
    bool asked = false;
    trace.countCall ([&]
                     { asked = true; return EffectsTrace::Snapshot {}; });
    EXPECT_FALSE (asked);
    EXPECT_FALSE (trace.take().has_value());

    trace.setEnabled (true);
    trace.countCall ([]
                     { return snapshotNumbered (7); });
    // Had the call made while off been counted, this would be the second one and leave nothing.
    EXPECT_EQ (trace.take()->currentMode, 7) << "the count starts when the trace is switched on";
}

TEST (EffectsTrace, FormatsTheRouterAndTheSuiteLines)
{
    EffectsTrace::Snapshot s;
    s.currentMode = 0;
    s.targetMode = 1;
    s.crossfading = true;
    s.core = nullptr;
    s.live = false;
    s.effectOn = true;
    s.characterOn = true;
    s.characterPitch = -7.04f;
    s.characterMix = 0.25f;
    s.characterBody = -0.5f;
    s.suiteLevel = 0.4567f;

    char suiteLine[200];
    // How %p prints a null pointer depends on the platform, so the expected line is printed with
    // the same specifier. The other numbers show the rounding: -7.04 becomes -7.0 and 0.4567
    // becomes 0.457.
    std::snprintf (suiteLine, sizeof (suiteLine), "[fx] core=%p live=0 fxOn=1 charOn=1 pitch=-7.0 mix=0.25 body=-0.50 wetSm=0.457\n",
                   (const void*) nullptr);
    EXPECT_EQ (EffectsTrace::format (s), std::string ("[router] cur=0 tgt=1 crossActive=1\n") + suiteLine);
}
