/*
 * Feeds sequences of F0 estimates in hertz through a guard and checks the value it hands back for
 * each. The guard remembers the last voiced F0, a smoothed reference and a run of unvoiced frames,
 * so an expectation depends on the calls before it, and a clean start takes a new guard or a
 * reset.
 */
#include "dsp/pitch/worker/F0Guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Takes the guard by reference so that a second list goes on from the state the first one left.
std::vector<double> guarded (F0Guard& guard, const std::vector<double>& frames)
{
    std::vector<double> out;
    for (const double f0 : frames)
        out.push_back (guard.apply (f0));
    return out;
}
} // namespace

TEST (F0Guard, FourUnvoicedFramesKeepTheLastVoicedF0AndTheFifthIsUnvoiced)
{
    F0Guard guard;
    EXPECT_EQ (guarded (guard, { 0.0, 210.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0 }),
               (std::vector<double> { 0.0, 210.0, 210.0, 210.0, 210.0, 210.0, 0.0, 0.0 }))
        << "nothing to keep before the first voiced frame";

    EXPECT_EQ (guarded (guard, { 190.0, 0.0, 200.0, 0.0 }), (std::vector<double> { 190.0, 190.0, 200.0, 200.0 }))
        << "a voiced frame starts the count again";

    guard.reset();
    EXPECT_EQ (guard.apply (0.0), 0.0) << "a reset forgets the last voiced F0";
}

TEST (F0Guard, ASteadyOctaveJumpIsFoldedForSixFramesAndPassesOnTheSeventh)
{
    F0Guard guard;
    guard.apply (200.0);

    for (int frame = 1; frame <= 6; ++frame)
        EXPECT_DOUBLE_EQ (guard.apply (400.0), 200.0) << "frame " << frame << " folded down an octave";
    EXPECT_DOUBLE_EQ (guard.apply (400.0), 400.0) << "the reference has moved far enough";

    F0Guard downward;
    downward.apply (300.0);
    EXPECT_DOUBLE_EQ (downward.apply (140.0), 280.0) << "a drop below 0.65 of the reference is doubled";
}

TEST (F0Guard, VoicedFramesAreHeldToTheAnalysisRangeAndTheReferenceFollowsBy35Percent)
{
    F0Guard guard;
    EXPECT_DOUBLE_EQ (guard.apply (60.0), 71.0);
    EXPECT_DOUBLE_EQ (guard.smoothedF0, 71.0);

    F0Guard steady;
    steady.apply (200.0);
    EXPECT_DOUBLE_EQ (steady.apply (220.0), 220.0);
    EXPECT_DOUBLE_EQ (steady.smoothedF0, 200.0 + 0.35 * 20.0);

    // 950 is about 1.36 times the reference of 700 and is not taken for an octave jump: folding
    // would give 475, whereas the upper limit gives 800.
    F0Guard high;
    high.apply (700.0);
    EXPECT_DOUBLE_EQ (high.apply (950.0), 800.0);
    EXPECT_DOUBLE_EQ (high.lastVoicedF0, 950.0) << "dropouts are filled with the F0 as it came";
}
