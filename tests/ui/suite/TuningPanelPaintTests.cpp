/*
 * Paints the effects window content, or one readout cell alone, into an image and compares chosen
 * pixels with expected colours. The chip test reaches each state from outside, through parameters,
 * posted work, bus values and a tick, while the cell test sets level and dimming on the cell
 * itself. Fills and dimmed texts are partly translucent, so expected colours are built from the
 * ground upwards with overlaidWith, in the order in which the layers lie on screen.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/theme/HeaderLook.h"

// What the tuning panel's live parts put on screen: the status chip over the panel, and a readout cell.

namespace Id = ParameterIds;

namespace
{
juce::Colour pixelAt (const Painting& painting, juce::Point<float> logical)
{
    // The logical point goes through pixelsOf as a 1 by 1 rectangle, so callers keep logical
    // coordinates whatever scale the image was painted at.
    const auto pixel = painting.pixelsOf ({ logical.x, logical.y, 1.0f, 1.0f }).getPosition();
    return painting.image.getPixelAt (pixel.x, pixel.y);
}
} // namespace

TEST (TuningPanelPainting, TheStatusChipShowsItsStateInItsColour)
{
    struct Case
    {
        const char* status;
        bool tuningOn;
        int mode;
        float activity, confidence;
        juce::Colour fill;
    };
    // The fills of Live Safe (alpha 0xd1) and Correcting (0xe6) let the panel through; the other
    // three are opaque. Activity 0.07 is enough for Correcting, and confidence 0.3 without
    // activity gives Listening.
    const Case cases[] {
        { "Off", false, 1, 0.0f, 0.0f, juce::Colour (0xff27303a) },
        { "Live Safe", true, 0, 0.0f, 0.0f, juce::Colour (0xd1f08530) },
        { "Correcting", true, 1, 0.07f, 0.0f, juce::Colour (0xe600a896) },
        { "Listening", true, 1, 0.0f, 0.3f, juce::Colour (0xff344456) },
        { "Armed", true, 1, 0.0f, 0.0f, juce::Colour (0xff344456) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        ManualUiClock clock;
        VocalToolsContent tools;
        tools.automate (Id::tuningOn, c.tuningOn ? 1.0f : 0.0f);
        tools.automate (Id::mode, (float) c.mode);
        auto& content = tools.open();
        // The parameter changes reach the content as posted work, so the message loop has to run
        // before the tick.
        MessagePump::runFor (20);
        tools.bus.tuningActivity = c.activity;
        tools.bus.tuningConfidence = c.confidence;
        UiTick::run (content);
        ASSERT_EQ (content.getTuningStatus(), c.status);

        const auto painting = Painting::of (content);
        const auto chip = content.getStatusChipArea().toFloat();
        // Beside the chip at the same height the panel shows through; the chip lays its colour over it.
        const auto panel = pixelAt (painting, { chip.getX() - 8.5f, chip.getCentreY() });
        // The chip's text area starts 7 in from the left, so a point at 2.5 meets only the fill.
        EXPECT_TRUE (pixelIs (painting, { chip.getX() + 2.5f, chip.getCentreY() }, panel.overlaidWith (c.fill), 3));
        EXPECT_TRUE (pixelIs (painting, { chip.getRight() - 2.5f, chip.getY() + 2.5f }, panel.overlaidWith (c.fill), 3));
        EXPECT_TRUE (pixelIs (painting, { chip.getX() + 2.5f, chip.getBottom() + 1.5f }, pixelAt (painting, { chip.getX() - 8.5f, chip.getBottom() + 1.5f }), 3)) << "nothing below it";

        const auto textArea = chip.withTrimmedLeft (7.0f).withWidth (90.0f);
        EXPECT_TRUE (holdsInk (painting, textArea, juce::Colour (c.tuningOn ? 0xffffffff : 0xffe8eef2), 6, 6)) << "its text";
        if (! c.tuningOn)
            EXPECT_FALSE (holdsInk (painting, textArea, juce::Colours::white, 6, 1)) << "softer than white while tuning is off";
    }
}

TEST (TuningPanelPainting, AReadoutCellDrawsItsLevelBarCaptionAndValue)
{
    const auto teal = HeaderLook::accentTeal;
    for (const auto dimmed : { false, true })
    {
        SCOPED_TRACE (dimmed ? "dimmed" : "lit");
        EffectsWindowContent::TuningReadout cell ("LOCK", "57%");
        cell.setBounds (0, 0, 120, 42);
        cell.setLevel (0.5f);
        cell.setDimmed (dimmed);
        const auto painting = Painting::of (cell);

        // Dimming moves the body 42 percent towards the second colour: its red goes from 10
        // towards 21 and lands near 15.
        const auto body = juce::Colour (0xff0a1017).interpolatedWith (juce::Colour (0xff151b22), dimmed ? 0.42f : 0.0f);
        const auto bar = body.overlaidWith (teal.withAlpha ((juce::uint8) (dimmed ? 0x14 : 0x33)));
        // Level 0.5 of a 120 wide cell ends the bar at x = 60, so 30.5 and 58.5 lie on it and 62.5
        // lies past it.
        EXPECT_TRUE (pixelIs (painting, { 30.5f, 39.5f }, bar, 3)) << "the bar, half the width";
        EXPECT_TRUE (pixelIs (painting, { 58.5f, 39.5f }, bar, 3));
        EXPECT_TRUE (pixelIs (painting, { 62.5f, 39.5f }, body, 3)) << "beyond the level";
        EXPECT_TRUE (pixelIs (painting, { 90.5f, 0.5f }, body.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) (dimmed ? 0x12 : 0x1f))), 3)) << "outline";

        EXPECT_TRUE (holdsInk (painting, { 7.0f, 4.0f, 40.0f, 10.0f }, body.overlaidWith (juce::Colour (dimmed ? 0x758fa0ad : 0xff8fa0ad)), 8, 6)) << "caption";
        // The value is expected over the bar's colour and the caption over the plain body. This
        // matters when dimmed, as text of alpha 0x75 takes on much of its ground.
        EXPECT_TRUE (holdsInk (painting, { 7.0f, 14.0f, 40.0f, 24.0f }, bar.overlaidWith (juce::Colour (dimmed ? 0x75eef4f7 : 0xffeef4f7)), 8, 6)) << "value";
        EXPECT_FALSE (holdsInk (painting, { 62.0f, 4.0f, 56.0f, 34.0f }, juce::Colour (dimmed ? 0x758fa0ad : 0xff8fa0ad), 40, 1)) << "short texts end at the left";
    }

    // At rest no bar is drawn; the accent only colours the bar.
    EffectsWindowContent::TuningReadout cell ("CORR", "0 st");
    cell.setBounds (0, 0, 120, 42);
    cell.setAccent (HeaderLook::accentOrange);
    EXPECT_TRUE (pixelIs (Painting::of (cell), { 30.5f, 39.5f }, juce::Colour (0xff0a1017), 3));
    // A full level carries the bar to the right end, so x = 110.5 now shows the accent at alpha
    // 0x33.
    cell.setLevel (1.0f);
    EXPECT_TRUE (pixelIs (Painting::of (cell), { 110.5f, 39.5f }, juce::Colour (0xff0a1017).overlaidWith (HeaderLook::accentOrange.withAlpha ((juce::uint8) 0x33)), 3));
}
