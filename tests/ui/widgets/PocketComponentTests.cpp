/*
 * Drives PocketComponent through its size, its mono/stereo switch and three environment variables,
 * and checks the layout, the text on its status screen and the painted wells. Time comes from a
 * manual clock, so the overlay's start and end can be tested to the millisecond. Layout is checked
 * through the static layOut as well as on a live pocket, whose children must sit where its own
 * layout says.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"
#include "ui/widgets/HeaderWidgetScene.h"
#include "ui/widgets/PocketComponent.h"

namespace
{
using HeaderWidgetScene::backdrop;
using HeaderWidgetScene::start;

// Members are built in this order, so the two variables are unset and the clock is in place before
// the pocket is constructed, and the pocket is destroyed before them.
struct Pocket
{
    ScopedEnvironment anim { "CV_UI_ANIM", std::nullopt };
    ScopedEnvironment overlayMs { "CV_MODE_OVERLAY_MS", std::nullopt };
    ManualUiClock clock { start };
    PocketComponent pocket;

    Pocket() { pocket.setSize (240, 200); }

    // Asks the screen for the frame at the clock's present time, so the tests need no timer
    // callback or repaint.
    juce::String firstLine() const { return pocket.statusScreen.frameAt (clock.highResolutionMs()).firstLine; }
};
} // namespace

TEST (Pocket, ALowPocketGivesWayInGapsThenBezelThenScreenAndRockers)
{
    struct Case
    {
        int height, rocker, gap, screen, pad, screenShown;
    };
    // At height 160 the content is 160 - 40 - 2 * 6 = 108 high; two rockers of 30 and two gaps of
    // 4 leave 40 for the screen. At 120 the content is 68, and rockers of 28 with the same gaps
    // leave 4, so the screen shows 4 although its nominal height stays 38.
    for (const auto& c : { Case { 200, 30, 8, 44, 10, 44 }, Case { 180, 30, 8, 44, 10, 44 }, Case { 160, 30, 4, 40, 6, 40 }, Case { 120, 28, 4, 38, 6, 4 } })
    {
        SCOPED_TRACE (c.height);
        const auto layout = PocketComponent::layOut (240, c.height);
        EXPECT_EQ (layout.rockerHeight, c.rocker);
        EXPECT_EQ (layout.stackGap, c.gap);
        EXPECT_EQ (layout.screenHeight, c.screen);
        EXPECT_EQ (layout.bezelPad, c.pad);
        EXPECT_EQ (layout.contentArea, juce::Rectangle<int> (20 + c.pad, 20 + c.pad, 200 - 2 * c.pad, c.height - 40 - 2 * c.pad));
        EXPECT_EQ (layout.channelRockerBounds, layout.contentArea.withHeight (c.rocker));
        EXPECT_EQ (layout.modeRockerBounds.getY(), layout.channelRockerBounds.getBottom() + c.gap);
        EXPECT_EQ (layout.screenBounds.getY(), layout.modeRockerBounds.getBottom() + c.gap);
        EXPECT_EQ (layout.screenBounds.getHeight(), c.screenShown);
        EXPECT_FALSE (layout.invalid);
    }

    const auto squashed = PocketComponent::layOut (240, 50);
    EXPECT_EQ (squashed.contentArea.getHeight(), 0);
    EXPECT_EQ (squashed.screenBounds.getHeight(), 0) << "nothing below zero";
    EXPECT_TRUE (PocketComponent::layOut (-4, 100).invalid);

    Pocket p;
    p.pocket.setSize (240, 160);
    EXPECT_EQ (p.pocket.statusScreen.getBounds(), p.pocket.getLayout().screenBounds);
    EXPECT_EQ (p.pocket.modeRocker.getBounds(), p.pocket.getLayout().modeRockerBounds);
}

TEST (Pocket, TheChannelModeOverlayShowsOnlyOnARealChange)
{
    Pocket p;
    p.clock.advance (2000.0);
    p.pocket.setMonoStereo (true);
    EXPECT_TRUE (p.pocket.channelRocker.isLeft);
    EXPECT_EQ (p.pocket.statusScreen.tagText, "MONO");
    EXPECT_EQ (p.firstLine(), "MODE: MONO");
    EXPECT_TRUE (UiTick::isRunning (p.pocket.statusScreen));

    // 900 ms is past the 800 ms that the overlay lasts when its variable is unset.
    p.clock.advance (900.0);
    EXPECT_EQ (p.firstLine(), "LOW LATENCY");
    p.pocket.setMonoStereo (true);
    EXPECT_EQ (p.firstLine(), "LOW LATENCY") << "the same mode again shows nothing";

    p.pocket.setMonoStereo (false);
    EXPECT_FALSE (p.pocket.channelRocker.isLeft);
    EXPECT_EQ (p.pocket.statusScreen.tagText, "STEREO");
    EXPECT_EQ (p.firstLine(), "MODE: STEREO");
}

TEST (Pocket, WithAnimationsOffTheRockerAndTagFollowWithoutOverlay)
{
    Pocket p;
    // Set after the pocket is built, so the test also requires the value to be read when the mode
    // changes and not only at construction.
    const ScopedEnvironment anim ("CV_UI_ANIM", "0");
    p.clock.advance (2000.0);
    // The pocket starts in stereo, so each of these three calls is a real change that would show
    // the overlay with animations on.
    for (const auto mono : { true, false, true })
    {
        p.pocket.setMonoStereo (mono);
        EXPECT_EQ (p.pocket.channelRocker.isLeft, mono);
        EXPECT_EQ (p.pocket.statusScreen.tagText, mono ? "MONO" : "STEREO");
        EXPECT_EQ (p.firstLine(), "LOW LATENCY");
    }
}

TEST (Pocket, TheOverlayLastsItsEnvironmentValueWithinLimits)
{
    struct Case
    {
        std::optional<juce::String> value;
        double ms;
    };
    // Values are limited to 300..1400 ms: "100" is raised to 300 and "5000" cut to 1400. The
    // overlay is still there 1 ms before its end and gone at the end itself.
    for (const auto& c : { Case { std::nullopt, 800.0 }, Case { "100", 300.0 }, Case { "5000", 1400.0 }, Case { "1000", 1000.0 } })
    {
        SCOPED_TRACE (c.value.value_or ("unset"));
        Pocket p;
        const ScopedEnvironment overlay ("CV_MODE_OVERLAY_MS", c.value);
        p.clock.advance (2000.0);
        p.pocket.setMonoStereo (true);
        p.clock.advance (c.ms - 1.0);
        EXPECT_EQ (p.firstLine(), "MODE: MONO");
        p.clock.advance (1.0);
        EXPECT_EQ (p.firstLine(), "LOW LATENCY");
    }
}

TEST (Pocket, WellsSitUnderTheChildrenInsetByTheBayValues)
{
    struct Case
    {
        std::optional<juce::String> value;
        bool wellAtSeven, wellAtTen; // are the pixels 7 and 10 px inside the screen's left edge in its well?
    };
    // The unset inset lies between 7 and 10 px, while "12" and "20" push the well's edge past 10.
    // Text that is no number behaves like "6" at the pixels tested: the well is reached by 7 px
    // but not at 4.
    for (const auto& c : { Case { std::nullopt, false, true }, Case { "20", false, false }, Case { "12", false, false }, Case { "abc", true, true }, Case { "6", true, true } })
    {
        SCOPED_TRACE (c.value.value_or ("unset"));
        const ScopedEnvironment bayX ("CV_POCKET_BAY_PX", c.value);
        Pocket p;
        // The children cover the wells, so they are hidden to leave the pocket's own painting in
        // view.
        for (auto* child : p.pocket.getChildren())
            child->setVisible (false);
        const auto screen = p.pocket.getLayout().screenBounds;
        const auto painting = Painting::of (p.pocket, 1.0f, backdrop);
        // The middle of the screen's well is the reference colour; a pixel within a distance of 2
        // counts as well.
        const auto well = painting.image.getPixelAt (screen.getCentreX(), screen.getCentreY());
        const auto inWell = [&] (int inset)
        { return colourDistance (painting.image.getPixelAt (screen.getX() + inset, screen.getCentreY()), well) <= 2; };
        EXPECT_EQ (inWell (7), c.wellAtSeven);
        EXPECT_EQ (inWell (10), c.wellAtTen);
        EXPECT_FALSE (inWell (4)) << "the plate around it";
    }
}

TEST (Pocket, ItsHeightsAreSavedForPeopleToLookAt)
{
    Pocket p;
    p.clock.advance (2000.0);
    for (const auto height : { 200, 160, 120 })
    {
        p.pocket.setSize (240, height);
        const auto painting = Painting::of (p.pocket, 2.0f, backdrop);
        EXPECT_FALSE (isBlank (painting));
        Snapshots::save (painting.image, "pocket-" + juce::String (height));
    }
    // At 9 x 9 the pocket must paint nothing at all.
    PocketComponent small;
    small.setSize (9, 9);
    EXPECT_TRUE (isBlank (Painting::of (small), 0));
}
