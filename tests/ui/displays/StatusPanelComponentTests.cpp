/*
 * Drives the status panel as its owner would, with one update per tick carrying the two channels'
 * peaks, and reads back the smoothed level, the clip latch, the text and colour, and the painted
 * pixels. An update moves the level and the latch, displayFor turns these two into text and
 * colour, and a paint shows them over a kept picture of the glass. A mouse press clears the latch.
 * The later tests compare whole pictures to show that changed settings reach the paint and that
 * partial repaints miss nothing.
 */
#include <gtest/gtest.h>

#include "ui/displays/MeterFixture.h"
#include "ui/rig/ImageDifference.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/rig/Snapshots.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float tick = 1.0f / 30.0f;
const juce::Colour clipRed { 0xffff503c };
const juce::Colour calmTeal { 0xff46d6ca };

/** A panel on a stopped clock with the default settings, its power-on static over. */
struct PanelFixture
{
    // Declared first so that the switches stand before the panel is made and outlast it; the clock
    // likewise has to exist before the panel.
    DefaultMeterSwitches switches;
    ManualUiClock clock { 100000.0 };
    StatusPanelComponent panel;

    PanelFixture()
    {
        panel.setSize (140, 78);
        clock.advance (1000.0);
    }

    /** Ticks with the same peak on both channels until the smoothed level has settled. */
    void settleAt (float peak)
    {
        // A fall closes 1.5 % of the gap per tick, so 3000 ticks leave nothing measurable of the
        // old level, and a rise is quicker still.
        for (int i = 0; i < 3000; ++i)
            panel.update (peak, peak, tick);
    }
};
} // namespace

TEST (StatusPanel, SmoothingRisesFastAndFallsSlowlyOncePerTick)
{
    PanelFixture f;
    EXPECT_EQ (f.panel.getSmoothedDb(), -100.0f);
    EXPECT_EQ (f.panel.getDisplay().text, "+99.9 dB") << "before any signal";

    // The louder channel counts: 0.5 is -6.02 dBFS, and 0.92 x -100 + 0.08 x -6.02 = -92.48.
    f.panel.update (0.5f, 0.25f, tick);
    EXPECT_NEAR (f.panel.getSmoothedDb(), -92.48f, 0.005f) << "rising: 0.92 of the old level, 0.08 of -6 dBFS";

    f.settleAt (1.0f);
    // Settling at 0 dBFS has latched CLIP up to the last tick. Without this press the text checked
    // below would still be CLIP instead of the headroom.
    f.panel.mouseDown (SyntheticMouse::at (f.panel, { 10.0f, 10.0f }));
    // Silence counts as -100 dB, so one step down from 0 gives 0.985 x 0 + 0.015 x -100 = -1.5.
    // The tick is 0.25 s long to show that its length does not scale the step.
    f.panel.update (0.0f, 0.0f, 0.25f);
    EXPECT_NEAR (f.panel.getSmoothedDb(), -1.5f, 0.005f) << "falling: 0.015 of silence, whatever the tick's length";
    EXPECT_EQ (f.panel.getDisplay().text, "+1.5 dB");
}

TEST (StatusPanel, APeakAboveTheThresholdLatchesClipForItsHoldTime)
{
    PanelFixture f;
    f.panel.update (1.0f, 0.0f, tick);
    // Starts at 1 for the tick of the peak itself, so 44 silent ticks follow before the text
    // changes. One full-scale tick lifts the level from -100 to just -92 dB, so CLIP here comes
    // from the latch and not from the level. The limit of 200 ends the loop if the latch never
    // lets go.
    int clipTicks = 1;
    while (f.panel.getDisplay().text == "CLIP" && clipTicks < 200)
    {
        f.panel.update (0.0f, 0.0f, tick);
        ++clipTicks;
    }
    EXPECT_EQ (clipTicks, 45) << "1.5 s at 30 ticks a second, counted from the peak's tick";
    EXPECT_FALSE (f.panel.isClipLatched());

    f.panel.update (0.9f, 0.0f, tick);
    EXPECT_FALSE (f.panel.isClipLatched()) << "-0.9 dBFS is below the threshold of -0.1";

    // A click clears the latch at once; a signal that keeps clipping latches again at the next tick.
    f.panel.update (1.2f, 1.2f, tick);
    ASSERT_TRUE (f.panel.isClipLatched());
    // A right-button press, to show that the latch does not depend on which button is used.
    f.panel.mouseDown (SyntheticMouse::at (f.panel, { 30.0f, 40.0f }, {}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (f.panel.isClipLatched());
    f.panel.update (1.2f, 1.2f, tick);
    EXPECT_TRUE (f.panel.isClipLatched());
}

TEST (StatusPanel, ThresholdAndHoldComeFromTheEnvironment)
{
    const DefaultMeterSwitches switches;
    {
        // The settings are made before the panel and restored after it is gone, so the panel lives
        // wholly under them.
        const ScopedEnvironment threshold ("CV_STATUS_CLIP_DB", "-6"), hold ("CV_STATUS_CLIP_HOLD_MS", "100");
        StatusPanelComponent panel;
        panel.update (0.6f, 0.0f, tick); // -4.4 dBFS
        EXPECT_TRUE (panel.isClipLatched());
        // With the peak's own tick these make four ticks, 133 ms, which is past the hold of 100
        // ms.
        for (int i = 0; i < 3; ++i)
            panel.update (0.0f, 0.0f, tick);
        EXPECT_FALSE (panel.isClipLatched()) << "100 ms is over after three ticks";
    }
    {
        const ScopedEnvironment hold ("CV_STATUS_CLIP_HOLD_MS", "0");
        StatusPanelComponent panel;
        panel.update (1.0f, 1.0f, tick);
        // Ten seconds of silence, far beyond the default hold of 1.5 s.
        for (int i = 0; i < 300; ++i)
            panel.update (0.0f, 0.0f, tick);
        EXPECT_TRUE (panel.isClipLatched()) << "a hold of 0 latches until a click";
        panel.mouseDown (SyntheticMouse::at (panel, { 1.0f, 1.0f }));
        EXPECT_FALSE (panel.isClipLatched());
    }
}

TEST (StatusPanel, PeaksThatAreNotFiniteLatchClipAndKeepTheLevelFinite)
{
    // A plain comparison with the threshold would be false for NaN and for minus infinity, yet
    // both have to latch as plus infinity does.
    for (const auto bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (bad);
        PanelFixture f;
        // The level is blended from its own last value, so one NaN let into it would stay for
        // good; the ticks after it must find a finite number.
        for (int i = 0; i < 100; ++i)
            f.panel.update (0.0f, bad, tick);
        EXPECT_TRUE (std::isfinite (f.panel.getSmoothedDb()));
        EXPECT_LE (f.panel.getSmoothedDb(), StatusPanelComponent::highestDb);
        EXPECT_TRUE (f.panel.isClipLatched());

        f.panel.mouseDown (SyntheticMouse::at (f.panel, { 10.0f, 10.0f }));
        f.settleAt (0.25f);
        EXPECT_EQ (f.panel.getDisplay().text, "+12.0 dB") << "the level recovers";
    }
}

TEST (StatusPanel, HeadroomTextAndColourByDistance)
{
    const auto blended = HeaderLook::accentTeal.interpolatedWith (HeaderLook::accentOrange, 0.3f);
    // The colour steps at a headroom of 3 and 6 dB, and each limit belongs to the calmer side: 2.9
    // is orange, 3.0 blended, 6.0 teal. The text stops at 99.9. CLIP appears at 0 dB and above
    // without a latch, and with a latch at any level, as at -20.
    const struct
    {
        float smoothedDb;
        bool latched;
        const char* text;
        juce::Colour colour;
    } cases[] = {
        { -2.9f, false, "+2.9 dB", HeaderLook::accentOrange },
        { -3.0f, false, "+3.0 dB", blended },
        { -4.2f, false, "+4.2 dB", blended },
        { -6.0f, false, "+6.0 dB", calmTeal },
        { -100.0f, false, "+99.9 dB", calmTeal },
        { -99.94f, false, "+99.9 dB", calmTeal },
        { 0.0f, false, "CLIP", clipRed },
        { 3.0f, false, "CLIP", clipRed },
        { -20.0f, true, "CLIP", clipRed },
    };
    for (const auto& c : cases)
    {
        const auto display = StatusPanelComponent::displayFor (c.smoothedDb, c.latched);
        EXPECT_EQ (display.text, c.text) << c.smoothedDb;
        EXPECT_EQ (display.colour, c.colour) << c.smoothedDb;
    }
    // The text is written without the framework's String (at every tick, without allocating): it must read as
    // String (headroom, 1) reads, halves included.
    for (int i = 0; i <= 2000; ++i)
    {
        // Sweeps 0.01 to 99.81 dB in steps that are no multiple of a tenth, which stays below the
        // limit of 99.9 where the two texts would part.
        const auto headroom = 0.01f + 0.0499f * (float) i;
        EXPECT_EQ (StatusPanelComponent::displayFor (-headroom, false).text, "+" + juce::String (headroom, 1) + " dB") << headroom;
    }
    // Values at the middle between two tenths. Of these 2.25 is exact in binary, a true tie; the
    // others lie a hair to one side, and the rounding has to follow the float's real value.
    for (const auto headroom : { 0.05f, 0.15f, 2.25f, 2.35f, 12.45f, 99.85f })
        EXPECT_EQ (StatusPanelComponent::displayFor (-headroom, false).text, "+" + juce::String (headroom, 1) + " dB") << headroom;
}

TEST (StatusPanel, DrawingBySize)
{
    const auto backdrop = HeaderLook::metalBaseTop;
    PanelFixture f;
    f.panel.setSize (19, 78);
    EXPECT_TRUE (isBlank (Painting::of (f.panel, 1.0f, backdrop), 0));

    f.panel.setSize (40, 30);
    const auto small = Painting::of (f.panel, 1.0f, backdrop);
    EXPECT_TRUE (pixelIs (small, { 20.5f, 17.5f }, juce::Colour (0xff060a0c), 6)) << "the dark plate under the glass";
    // The inset is 5 pixels at the sides and 3 above and below: 40 - 10 = 30 and 30 - 6 = 24.
    EXPECT_TRUE (nothingOutside (small, { 5.0f, 3.0f, 30.0f, 24.0f }));

    f.panel.setSize (140, 78);
    const auto headroomRow = juce::Rectangle<float> (20.0f, 20.0f, 100.0f, 22.0f);
    EXPECT_TRUE (holdsInk (Painting::of (f.panel, 1.0f, backdrop), headroomRow, calmTeal, 40, 20));
    // One full-scale tick latches CLIP, which puts red ink where the calm headroom stood.
    f.panel.update (1.0f, 1.0f, tick);
    EXPECT_TRUE (holdsInk (Painting::of (f.panel, 1.0f, backdrop), headroomRow, clipRed, 40, 20));
}

TEST (StatusPanel, ALookSettingAppliesAtTheNextPaint)
{
    // The glass and the overlays are kept as a picture between paints; a changed setting paints them again.
    PanelFixture f;
    const auto before = Painting::of (f.panel);
    {
        const ScopedEnvironment spot ("CV_STATUS_GLASS_SPOT_A", "0.08"), top ("CV_STATUS_GLASS_TOP_A", "0.14");
        EXPECT_FALSE (samePixels (Painting::of (f.panel).image, before.image));
    }
    // The settings above are restored by now, so the kept picture has to follow a change back as
    // well as a change away.
    EXPECT_TRUE (samePixels (Painting::of (f.panel).image, before.image));
    {
        const ScopedEnvironment scanlines ("CV_SCREEN_SCANLINES", "0");
        EXPECT_FALSE (samePixels (Painting::of (f.panel).image, before.image));
    }
}

TEST (StatusPanel, ANewValueInTheSameColourRepaintsItsOwnLineWhichShowsAllThatChanged)
{
    PanelFixture f;
    // A hidden component drops its repaint requests, and the log would stay empty.
    f.panel.setVisible (true);
    f.settleAt (0.1f); // +20.0 dB, calm
    RepaintLog repaints (f.panel);
    // On a 140 x 78 panel the value's line is 20 .. 120 across and 19 .. 42 down; the label lies below it.
    const juce::Rectangle<int> valueLine (20, 19, 100, 23);
    const auto paintedWithin = [&f] (const juce::Image& before, const std::vector<juce::Rectangle<int>>& areas)
    {
        // An Image shares its pixels when copied by value, so painting without createCopy would
        // alter the picture from before.
        auto image = before.createCopy();
        juce::Graphics g (image);
        juce::RectangleList<int> clip;
        for (const auto area : areas)
            clip.add (area);
        g.reduceClipRegion (clip);
        g.fillAll (HeaderLook::metalBaseTop); // as the window paints what lies beneath the panel
        f.panel.paintEntireComponent (g, true);
        return image;
    };

    // The steps build on one another from -20 dB: 0.985 x -20 + 0.015 x -26.02 = -20.09, then 0.92
    // x -20.09 + 0.08 x -0.92 = -18.56. The last one runs until the level has settled at -4.4 dB,
    // inside the blended colour's range.
    const struct
    {
        const char* what;
        float peak;
        int ticks;
        const char* text;
        bool onlyTheValue;
    } steps[] {
        { "a lower level, still calm", 0.05f, 1, "+20.1 dB", true },
        { "a higher one, still calm", 0.9f, 1, "+18.6 dB", true },
        { "within 6 dB: another colour, the label's too", 0.6f, 200, "+4.4 dB", false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = Painting::of (f.panel, 1.0f, HeaderLook::metalBaseTop).image;
        repaints.clear();
        for (int i = 0; i < step.ticks; ++i)
            f.panel.update (step.peak, step.peak, tick);
        ASSERT_EQ (f.panel.getDisplay().text, step.text);
        // Has to come before the check on the areas, since all_of is true for an empty list.
        ASSERT_FALSE (repaints.areas().empty());
        const auto withinTheValue = [&] (juce::Rectangle<int> area)
        { return valueLine.contains (area); };
        EXPECT_EQ (std::all_of (repaints.areas().begin(), repaints.areas().end(), withinTheValue), step.onlyTheValue);
        // Within a level: the renderer rounds the field's fill a level apart in the column at a clip's edge.
        EXPECT_LE (largestChannelDifference (paintedWithin (before, repaints.areas()), Painting::of (f.panel, 1.0f, HeaderLook::metalBaseTop).image), 1)
            << "what the repaints covered shows all that changed";
    }
}
