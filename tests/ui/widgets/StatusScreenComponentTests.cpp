/*
 * Checks what a status screen shows over time and how it answers the mouse, with the clock and the
 * environment under the test's control. Most timing checks ask frameAt for the state at a given
 * moment, while painting and showOverlay take the time from the ManualUiClock. A screen counts its
 * power-on ramp and static from its construction, so the switches and the clock have to be in
 * place before it is made. Further tests cover the timer, small sizes, clicks and the optional
 * tag, and some save pictures for people.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/HeaderWidgetScene.h"
#include "ui/widgets/StatusScreenComponent.h"

#include <cmath>

namespace
{
const juce::Colour lineColour { 0xff46d6ca };
using HeaderWidgetScene::backdrop;
using HeaderWidgetScene::start;

/** The environment of a screen that boots as it does by default. */
struct DefaultSwitches
{
    // Each switch is unset, so a value in the developer's own environment can't alter a test. A
    // test that needs another value declares its own ScopedEnvironment after this struct; declared
    // before it, that value would be unset again.
    ScopedEnvironment anim { "CV_UI_ANIM", std::nullopt };
    ScopedEnvironment safeUi { "CORVANE_SAFE_UI", std::nullopt };
    ScopedEnvironment safeMode { "CV_SAFE_MODE", std::nullopt };
    ScopedEnvironment crtBoot { "CV_CRT_BOOT", std::nullopt };
    ScopedEnvironment screenBoot { "CV_SCREEN_BOOT", std::nullopt };
    ScopedEnvironment bootMs { "CV_CRT_BOOT_MS", std::nullopt };
    ScopedEnvironment flicker { "CV_SCREEN_FLICKER_A", std::nullopt };
};

juce::Rectangle<float> firstLineArea()
{
    // The first line of a 180 x 44 screen: content (12, 12, 156, 20), big 14, centred block.
    return { 12.0f, 12.0f + (20.0f - (14.0f + 10.0f + 2.0f + 4.0f)) / 2.0f, 156.0f, 16.0f };
}

// Paints the screen at the clock's current time, so set the clock first. Painting can also change
// the screen: the first paint after the static has ended clears it.
bool showsFirstLine (StatusScreenComponent& screen)
{
    return holdsInk (Painting::of (screen, 1.0f, backdrop), firstLineArea(), lineColour, 40, 6);
}
} // namespace

TEST (StatusScreen, TheRampLengthComesFromTheEnvironmentWithinItsLimits)
{
    struct Case
    {
        std::optional<juce::String> value;
        double ms;
    };
    // Unset gives 220 ms; a set value is limited to 180 to 260 ms. Text without a number ends at
    // the lower limit, not at the default.
    for (const auto& c : { Case { std::nullopt, 220.0 }, Case { "100", 180.0 }, Case { "1000", 260.0 }, Case { "abc", 180.0 }, Case { "240", 240.0 } })
    {
        const ScopedEnvironment bootMs ("CV_CRT_BOOT_MS", c.value);
        EXPECT_EQ (StatusScreenComponent::rampLengthMs(), c.ms) << c.value.value_or ("unset");
    }
}

TEST (StatusScreen, TheLinesStayDarkForTheFirstFortyPercentOfTheRampThenReachNinetyPercent)
{
    const DefaultSwitches switches;
    // Flicker would scale the opacities below by a factor that depends on the time, so it is off
    // for the exact comparisons.
    const ScopedEnvironment flickerOff ("CV_SCREEN_FLICKER_A", "0");
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (180, 44);

    EXPECT_TRUE (screen.frameAt (start).rampRunning);
    // With a ramp of 220 ms the lines stay dark up to 88 ms; 0.39 of the ramp is 85.8 ms.
    for (const auto p : { 0.0, 0.2, 0.39 })
    {
        const auto frame = screen.frameAt (start + p * 220.0);
        EXPECT_EQ (frame.firstLineOpacity, 0.0f) << p;
        EXPECT_EQ (frame.secondLineOpacity, 0.0f) << p;
    }
    // At 66 ms the static is still at full strength, so this also checks that it is not taken for
    // the text.
    clock.setNow (start + 0.3 * 220.0);
    EXPECT_FALSE (showsFirstLine (screen));

    // (0.7 - 0.4) / 0.6 is half of the visible part of the ramp, and half of 0.9 is 0.45.
    EXPECT_NEAR (screen.frameAt (start + 0.7 * 220.0).firstLineOpacity, 0.45f, 1.0e-5f);
    // The end is exclusive: at exactly 220 ms the ramp is already over.
    const auto end = screen.frameAt (start + 220.0);
    EXPECT_FALSE (end.rampRunning);
    EXPECT_FLOAT_EQ (end.firstLineOpacity, 0.9f);
    EXPECT_FLOAT_EQ (end.secondLineOpacity, 0.9f);
    EXPECT_EQ (end.firstLine, "LOW LATENCY");
    clock.setNow (start + 2000.0);
    EXPECT_TRUE (showsFirstLine (screen));
}

TEST (StatusScreen, FlickerDepthIsLimitedToEightPercent)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    const auto at = start + 0.8 * 220.0;
    // At 80 % of the ramp this is 0.9 * 0.4 / 0.6 = 0.6. Where the wave reaches 1, the full depth
    // of 0.08 would lower it to 0.6 * 0.92 = 0.552.
    const auto withoutFlicker = 0.9 * (0.8 - 0.4) / 0.6;
    // The wave follows the absolute clock time, not the time since the ramp began, and runs from
    // -0.2 to 1.
    const auto wave = 0.4 + 0.6 * std::sin (0.04 * at);

    struct Case
    {
        juce::String value;
        double depth;
    };
    for (const auto& c : { Case { "0.5", 0.08 }, Case { "-1", 0.0 }, Case { "0.05", 0.05 } })
    {
        // The screen already exists when the value changes, so the depth has to be read for each
        // frame and not kept from construction.
        const ScopedEnvironment flicker ("CV_SCREEN_FLICKER_A", c.value);
        EXPECT_NEAR (screen.frameAt (at).firstLineOpacity, withoutFlicker * (1.0 - c.depth * wave), 1.0e-5) << c.value;
    }
}

TEST (StatusScreen, WithAnimationsOffTheScreenShowsItsLinesAtOnceAndNoOverlay)
{
    const DefaultSwitches switches;
    const ScopedEnvironment anim ("CV_UI_ANIM", "0");
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (180, 44);
    screen.showOverlay ("MODE: MONO", 800);

    // By default, 10 ms after the start the lines would still be dark and the overlay's text would
    // be on the first line.
    const auto frame = screen.frameAt (start + 10.0);
    EXPECT_FALSE (frame.rampRunning);
    EXPECT_EQ (frame.firstLine, "LOW LATENCY");
    EXPECT_FLOAT_EQ (frame.firstLineOpacity, 0.9f);
    EXPECT_FLOAT_EQ (frame.secondLineOpacity, 0.9f);
}

TEST (StatusScreen, ThePowerOnStaticHoldsThenFadesAndEnds)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (180, 44);

    struct Case
    {
        double seconds;
        float amount;
    };
    // The static holds 0.18 until 0.18 s and then falls evenly to 0 at 0.55 s. At 0.365 s half of
    // those 0.37 s are left, which gives 0.09.
    for (const auto [seconds, amount] : { Case { 0.0, 0.18f }, Case { 0.17, 0.18f }, Case { 0.18, 0.18f }, Case { 0.365, 0.09f }, Case { 0.55, 0.0f }, Case { 0.9, 0.0f } })
        EXPECT_NEAR (screen.frameAt (start + 1000.0 * seconds).staticAmount, amount, 1.0e-5f) << seconds;

    // The static clears itself on the first paint after it ended: going back in time shows none.
    clock.setNow (start + 560.0);
    Painting::of (screen);
    EXPECT_EQ (screen.frameAt (start).staticAmount, 0.0f);

    const ScopedEnvironment noStatic ("CV_SCREEN_BOOT", "0");
    StatusScreenComponent quiet;
    // This screen was made with the clock at 560 ms, so that is the moment its own static would
    // begin at full strength.
    EXPECT_EQ (quiet.frameAt (start + 560.0).staticAmount, 0.0f);
}

TEST (StatusScreen, AnOverlayShowsAtFullStrengthThenFadesOverItsLast200Ms)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    // One second takes the screen past its ramp and its static, so the case where the overlay is
    // over finds the lines at their settled 0.9.
    clock.advance (1000.0);
    const auto shownAt = clock.highResolutionMs();

    struct Case
    {
        int duration;
        double elapsed;
        float fade; // of 0.9; a negative fade means the overlay is over
    };
    // The fade is the time left divided by 200 ms: 800 ms at 700 leaves 100, so 0.5. An overlay
    // shorter than 200 ms doesn't fade at all; 150 ms at 149 is still at full strength.
    for (const auto [duration, elapsed, fade] : { Case { 800, 0.0, 1.0f }, Case { 800, 600.0, 1.0f }, Case { 800, 700.0, 0.5f }, Case { 800, 790.0, 0.05f }, Case { 800, 800.0, -1.0f },
                                                  Case { 300, 100.0, 1.0f }, Case { 300, 200.0, 0.5f }, Case { 150, 149.0, 1.0f } })
    {
        SCOPED_TRACE (juce::String (duration) + " ms at " + juce::String (elapsed));
        clock.setNow (shownAt);
        // Each call replaces the overlay of the case before and counts its duration from the
        // clock's current time.
        screen.showOverlay ("MODE: MONO", duration);
        const auto frame = screen.frameAt (shownAt + elapsed);
        if (fade < 0.0f)
        {
            EXPECT_EQ (frame.firstLine, "LOW LATENCY");
            EXPECT_FLOAT_EQ (frame.secondLineOpacity, 0.9f);
            continue;
        }
        EXPECT_EQ (frame.firstLine, "MODE: MONO");
        EXPECT_NEAR (frame.firstLineOpacity, 0.9f * fade, 1.0e-4f);
        // Under an overlay the second line is dimmed to 0.54 and stays there while the first line
        // fades.
        EXPECT_FLOAT_EQ (frame.secondLineOpacity, 0.9f * 0.6f);
    }
}

TEST (StatusScreen, TheTimerRunsOnlyWhileSomethingMoves)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (180, 44);
    ASSERT_TRUE (UiTick::isRunning (screen));
    EXPECT_EQ (UiTick::intervalMs (screen), 33);

    // The static outlasts the 220 ms ramp, so it decides when the timer stops. With ticks 33 ms
    // apart, the first at or after 550 ms is the 17th, at 561 ms; hence the upper bound of one
    // interval more.
    clock.runTicks (screen, 100);
    EXPECT_FALSE (UiTick::isRunning (screen));
    EXPECT_GE (clock.highResolutionMs() - start, 550.0) << "the static ran to its end";
    EXPECT_LT (clock.highResolutionMs() - start, 550.0 + 34.0);

    screen.showOverlay ("MODE: STEREO", 800);
    EXPECT_TRUE (UiTick::isRunning (screen));
    const auto shownAt = clock.highResolutionMs();
    // Here the first tick at or after 800 ms is the 25th, at 825 ms.
    clock.runTicks (screen, 100);
    EXPECT_FALSE (UiTick::isRunning (screen));
    EXPECT_GE (clock.highResolutionMs() - shownAt, 800.0);
    EXPECT_LT (clock.highResolutionMs() - shownAt, 800.0 + 34.0);

    const ScopedEnvironment safe ("CV_SAFE_MODE", "1");
    StatusScreenComponent safeScreen;
    EXPECT_FALSE (UiTick::isRunning (safeScreen)) << "no ramp and no static in safe mode";
    safeScreen.showOverlay ("MODE: MONO", 800);
    // An overlay still needs the timer in safe mode, but at 66 ms instead of 33 ms.
    EXPECT_EQ (UiTick::intervalMs (safeScreen), 66);
}

TEST (StatusScreen, SmallScreensShowAPlateOrNothing)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;

    screen.setSize (25, 18);
    const auto plate = Painting::of (screen);
    EXPECT_TRUE (pixelIs (plate, { 12.5f, 9.0f }, juce::Colour (0xff060a0c), 0));
    EXPECT_TRUE (pixelIs (plate, { 3.5f, 3.5f }, juce::Colour (0xff060a0c), 0)) << "the plate only, no bezel";

    // Either dimension alone is enough to blank the screen: 19 is too narrow even at 40 high, and
    // 15 too low even at 40 wide.
    screen.setSize (19, 40);
    EXPECT_TRUE (isBlank (Painting::of (screen), 0));
    screen.setSize (40, 15);
    EXPECT_TRUE (isBlank (Painting::of (screen), 0));
}

TEST (StatusScreen, OnlyAClickableScreenLightsAndReportsClicks)
{
    const DefaultSwitches switches;
    // Static, ramp and scanlines are off so that the probed pixel changes with hover and press
    // alone.
    const ScopedEnvironment noStatic ("CV_SCREEN_BOOT", "0");
    const ScopedEnvironment noRamp ("CV_CRT_BOOT", "0");
    const ScopedEnvironment noScanlines ("CV_SCREEN_SCANLINES", "0");
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (180, 44);
    int clicks = 0;
    screen.onClick = [&clicks]
    { ++clicks; };

    const juce::Point<float> probe { 8.5f, 5.5f }; // inside the glass, clear of text and of the frame's outline
    // The reference is taken before the mouse enters; pixel (8, 5) is the one that holds the probe
    // point.
    const auto glassOnly = Painting::of (screen).image.getPixelAt (8, 5);
    const auto lit = [&] (int alpha)
    { return glassOnly.overlaidWith (HeaderLook::accentTeal.withAlpha ((juce::uint8) alpha)); };
    const juce::Point<float> inside { 90.0f, 22.0f };

    // LIVE: nothing lights and nothing is reported.
    screen.mouseEnter (SyntheticMouse::at (screen, inside));
    screen.mouseDown (SyntheticMouse::at (screen, inside));
    EXPECT_FALSE (screen.isPressed());
    EXPECT_TRUE (pixelIs (Painting::of (screen), probe, glassOnly, 1));
    screen.mouseUp (SyntheticMouse::at (screen, inside));
    EXPECT_EQ (clicks, 0);

    // POST: hover and press light the frame; a release inside clicks.
    screen.clickable = true;
    // No second mouseEnter is sent: the screen kept track of the hover while it was not clickable,
    // and shows it once it is. Alpha 0x2e lays about 18 % of the accent over the glass, and 0x4c,
    // for a press, about 30 %.
    EXPECT_TRUE (pixelIs (Painting::of (screen), probe, lit (0x2e), 2));
    screen.mouseDown (SyntheticMouse::at (screen, inside));
    EXPECT_TRUE (screen.isPressed());
    const auto pressed = Painting::of (screen);
    EXPECT_TRUE (pixelIs (pressed, probe, lit (0x4c), 2));
    Snapshots::save (Painting::of (screen, 2.0f, backdrop).image, "status-screen-post-pressed");
    screen.mouseUp (SyntheticMouse::at (screen, inside));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (screen.isPressed());

    // A release outside only clears the press.
    screen.mouseDown (SyntheticMouse::at (screen, inside));
    // The last argument is where the button went down; x = 200 lies beyond the 180 px width.
    screen.mouseUp (SyntheticMouse::at (screen, { 200.0f, 22.0f }, inside));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (screen.isPressed());

    screen.mouseExit (SyntheticMouse::at (screen, { 200.0f, 22.0f }));
    EXPECT_FALSE (screen.isHovered());
    EXPECT_TRUE (pixelIs (Painting::of (screen), probe, glassOnly, 1));
}

TEST (StatusScreen, ItsStatesAreSavedForPeopleToLookAt)
{
    const DefaultSwitches switches;
    ManualUiClock clock (start);
    StatusScreenComponent screen;
    screen.setSize (200, 60);
    // 120 ms is about 55 % of the ramp, so the lines are partly lit and the static still has its
    // full strength.
    clock.advance (120.0);
    Snapshots::save (Painting::of (screen, 2.0f, backdrop).image, "status-screen-booting");
    clock.advance (1000.0);
    Snapshots::save (Painting::of (screen, 2.0f, backdrop).image, "status-screen-live");
    screen.showOverlay ("MODE: MONO", 800);
    clock.advance (100.0);
    Snapshots::save (Painting::of (screen, 2.0f, backdrop).image, "status-screen-overlay");
    // The overlay of 800 ms is over by now, so the screen shows its own texts again.
    clock.advance (1000.0);
    screen.primaryText = "HIGH QUALITY";
    screen.secondaryText = "OS 2X";
    screen.tagText = "STEREO";
    screen.setSize (300, 60);
    const auto post = Painting::of (screen, 2.0f, backdrop);
    const auto tagInk = juce::Colour (0xff080c0e).overlaidWith (juce::Colour (0xa846d6ca));
    // The areas are in the component's own pixels although the picture is painted at scale 2. Both
    // strips end 2 px before the right edge of the content, which lies 12 px inside the screen.
    EXPECT_TRUE (holdsInk (post, { 270.0f, 12.0f, 16.0f, 36.0f }, tagInk, 30, 4)) << "the tag has room";
    screen.setSize (150, 60);
    EXPECT_FALSE (holdsInk (Painting::of (screen, 2.0f, backdrop), { 124.0f, 12.0f, 12.0f, 36.0f }, tagInk, 30, 4)) << "the tag would collide";
    Snapshots::save (post.image, "status-screen-post-tag");
}
