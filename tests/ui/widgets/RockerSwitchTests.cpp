/*
 * Sends synthetic mouse events straight to a RockerSwitch and checks which side is selected, which
 * changes it reports and how its two keys are painted. Selection is decided by where the mouse is
 * released, so most tests need only a mouse-up. The painting tests tell a lit key from an unlit
 * one by its saturation.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/widgets/RockerSwitch.h"

namespace
{
// A rocker 180 px wide, so its halves meet at x = 90; it starts on the left. The callback holds
// this struct's address, so a Rocker must stay where it was built.
struct Rocker
{
    RockerSwitch rocker;
    std::vector<bool> changes;

    Rocker()
    {
        rocker.setSize (180, 30);
        rocker.leftLabel = "LIVE";
        rocker.rightLabel = "POST";
        rocker.variant = 1;
        rocker.onChange = [this] (bool left)
        { changes.push_back (left); };
    }

    // No press is sent first: the release position alone must be enough to switch.
    void releaseAt (float x) { rocker.mouseUp (SyntheticMouse::at (rocker, { x, 15.0f })); }
};

/** How coloured the middle of a key's upper half is, away from its caption. */
float keySaturation (const Painting& painting, float x)
{
    return painting.image.getPixelAt ((int) x, 6).getSaturation();
}
} // namespace

TEST (RockerSwitch, AReleaseOnTheOtherHalfSwitchesIt)
{
    Rocker r;
    r.releaseAt (120.0f);
    EXPECT_EQ (r.changes, std::vector<bool> { false });
    EXPECT_FALSE (r.rocker.isLeft);

    r.releaseAt (100.0f);
    EXPECT_EQ (r.changes.size(), 1u) << "a release on the selected side calls nothing";

    r.releaseAt (89.9f);
    EXPECT_EQ (r.changes, (std::vector<bool> { false, true })) << "left of half selects left";
    EXPECT_TRUE (r.rocker.isLeft);

    r.releaseAt (90.0f);
    EXPECT_FALSE (r.rocker.isLeft) << "half the width belongs to the right";
}

TEST (RockerSwitch, PressesAndDragsDoNothing)
{
    Rocker r;
    r.rocker.mouseDown (SyntheticMouse::at (r.rocker, { 150.0f, 15.0f }));
    r.rocker.mouseDrag (SyntheticMouse::at (r.rocker, { 160.0f, 15.0f }, juce::Point<float> { 150.0f, 15.0f }));
    EXPECT_TRUE (r.rocker.isLeft);
    EXPECT_TRUE (r.changes.empty());
}

TEST (RockerSwitch, TheSelectedKeyIsLitInItsAccent)
{
    Rocker r;
    r.rocker.leftColour = juce::Colour (0xff14cdc0);
    r.rocker.rightColour = juce::Colour (0xffff961e);
    const auto left = Painting::of (r.rocker);
    EXPECT_GT (keySaturation (left, 20.0f), 0.4f);
    EXPECT_LT (keySaturation (left, 160.0f), 0.15f);

    r.releaseAt (150.0f);
    const auto right = Painting::of (r.rocker);
    EXPECT_LT (keySaturation (right, 20.0f), 0.15f);
    EXPECT_GT (keySaturation (right, 160.0f), 0.4f);
    // Only the variant changes between the two paintings, so a difference at pixel (173, 23) comes
    // from the dot. Variant 1 is put back for the snapshots below.
    r.rocker.variant = 0;
    EXPECT_NE (Painting::of (r.rocker).image.getPixelAt (2 * 88 - 3, 27 - 4), right.image.getPixelAt (2 * 88 - 3, 27 - 4))
        << "only the mode rocker has the status dot on its right key";
    r.rocker.variant = 1;

    // At 7 px wide the switch must paint nothing.
    RockerSwitch tiny;
    tiny.setSize (7, 30);
    EXPECT_TRUE (isBlank (Painting::of (tiny), 0));

    Snapshots::save (Painting::of (r.rocker, 2.0f, juce::Colour (0xffe2e4e6)).image, "rocker-post");
    r.releaseAt (10.0f);
    Snapshots::save (Painting::of (r.rocker, 2.0f, juce::Colour (0xffe2e4e6)).image, "rocker-live");
}
