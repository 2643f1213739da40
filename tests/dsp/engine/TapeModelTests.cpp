/*
 * Checks the tape model's free functions at single operating points against values worked out by
 * hand. A speed index picks a set of constants, the drive is computed with them, and the head bump
 * and the bias offset take a drive as their argument. The tests share no state, so they can run in
 * any order.
 */
#include "dsp/engine/TapeModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TapeModel;

TEST (TapeModel, DefaultsAt30IpsDriveGentlyWithASmallHeadBump)
{
    const auto& speed = speedConstants (ips30);
    const float d = drive (0.09f, speed);
    EXPECT_NEAR (d, 0.95f * 0.09f + 0.13f, 1.0e-6f);
    EXPECT_NEAR (d, 0.2155f, 1.0e-6f);
    EXPECT_NEAR (headBumpAmount (d, 0.45f, speed), 0.45f * 0.018f * (0.6f + 0.55f * 0.2155f), 1.0e-7f);
    EXPECT_NEAR (speed.bumpHz, 95.0f, 0.0f);
    EXPECT_EQ (modulationTarget (0.0f, 0.0f), 0.0f);
}

TEST (TapeModel, PushRaisesTheInputAndSteepensAbove12Db)
{
    struct Case
    {
        float pushDb, gainDb;
    };
    // The gain is 0.3 dB per dB of push, and above 12 dB a twelfth of the squared excess is added:
    // 18 dB gives 5.4 + 6 * 6 / 12 = 8.4 dB, a factor of about 2.63.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 12.0f, 3.6f }, Case { 15.0f, 4.5f + 0.75f }, Case { 18.0f, 5.4f + 3.0f } })
        EXPECT_NEAR (20.0f * std::log10 (pushGain (c.pushDb)), c.gainDb, 1.0e-4f) << c.pushDb << " dB";
    EXPECT_NEAR (pushGain (18.0f), 2.63f, 0.005f);
}

TEST (TapeModel, BiasAddsAnOffsetThatTheSpeedShiftsAndTheDriveScales)
{
    const float d = 0.5f;
    const float scale = 0.018f * (1.0f + 0.65f * d) * d;
    EXPECT_NEAR (biasOffset (d, -1.0f, speedConstants (ips30)), scale * -0.125f, 1.0e-7f);
    EXPECT_NEAR (biasOffset (d, 0.0f, speedConstants (ips7_5)), scale * 0.16f, 1.0e-7f);
    EXPECT_NEAR (biasOffset (d, 1.0f, speedConstants (ips7_5)), scale * 0.3f, 1.0e-7f); // clamped from 0.34
    EXPECT_EQ (biasOffset (0.0f, 1.0f, speedConstants (ips15)), 0.0f);
}

TEST (TapeModel, DriveAndBumpStayWithinTheirRanges)
{
    EXPECT_NEAR (drive (1.0f, speedConstants (ips7_5)), 1.15f, 1.0e-6f); // 0.95 + 0.22 clamped
    EXPECT_NEAR (drive (0.0f, speedConstants (ips15)), 0.17f, 1.0e-6f);
    // Above 1 the bump grows with the square of the excess on top of its full amount.
    const auto& speed = speedConstants (ips7_5);
    // Without drive the full amount gives 0.6 * 0.08 = 0.048, and the excess of 1 adds 0.7.
    EXPECT_NEAR (headBumpAmount (0.0f, 2.0f, speed), 0.6f * 0.08f + 0.7f, 1.0e-6f);
    EXPECT_EQ (headBumpAmount (0.5f, 0.0f, speed), 0.0f);
}

TEST (TapeModel, WowAndFlutterFadeInBetweenTwoThousandthsAndThreeHundredths)
{
    EXPECT_EQ (modulationTarget (0.002f, 0.0f), 0.0f);
    // Halfway along the fade: (0.016 - 0.002) / (0.03 - 0.002) = 0.5.
    EXPECT_NEAR (modulationTarget (0.0f, 0.016f), 0.5f, 1.0e-6f);
    EXPECT_EQ (modulationTarget (0.03f, 0.0f), 1.0f);
    EXPECT_EQ (modulationTarget (1.0f, 1.0f), 1.0f);
    EXPECT_LT (modulationTarget (0.005f, 0.0f), modulationTarget (0.006f, 0.0f));
}

TEST (TapeModel, SpeedIndicesOutsideTheTableAreHeldToIt)
{
    // Comparing addresses shows that an index outside lands on the table's own entry.
    EXPECT_EQ (&speedConstants (-1), &speedConstants (ips7_5));
    EXPECT_EQ (&speedConstants (7), &speedConstants (ips30));
}
