/*
 * Checks how the editor picks its scale from the display it is on. The first two tests call the
 * scale and display functions directly with made-up displays. The others open an editor on fake
 * displays, change them under it, and compare the scale it reports with the transform it really
 * carries. Time moves only through the fixture's clock, so the recheck interval can be tested to
 * the millisecond.
 */
#include <gtest/gtest.h>

#include "ui/editor/EditorFixture.h"

namespace
{
using EditorScale::DisplayArea;

// Both areas are the same rectangle, so only the insets can make the usable part smaller than the
// display.
DisplayArea display (int width, int height, juce::BorderSize<int> insets = {}, juce::Point<int> origin = {})
{
    const juce::Rectangle<int> area (origin.x, origin.y, width, height);
    return { area, area, insets };
}

float scaleOf (const CorvaneAudioProcessorEditor& editor) { return editor.getTransform().mat00; }
} // namespace

TEST (EditorScale, FitsTheUsableAreaOfTheDisplay)
{
    // The expected values follow the smaller of (width - 48) / 840 and (height - 112) / 1140,
    // after insets, held between 0.65 and 1. For 1920 x 1241 that is 1129 / 1140 = 0.990, which
    // snaps to 1, while 1229 gives 0.980 and is kept.
    const struct
    {
        const char* what;
        DisplayArea display;
        float expected;
    } cases[] = {
        { "exactly large enough", display (888, 1252), 1.0f },
        { "far larger", display (3840, 2160), 1.0f },
        { "700 tall: 0.516, raised to the minimum", display (1920, 700), 0.65f },
        { "a tiny display", display (10, 10), 0.65f },
        { "0.99 counts as 1", display (1920, 1241), 1.0f },
        { "0.98 stays", display (1920, 1229), 1117.0f / 1140.0f },
        { "width decides", display (700, 2000), 652.0f / 840.0f },
        { "insets are taken off", display (1920, 1300, { 30, 0, 40, 0 }), 1118.0f / 1140.0f },
        { "side insets too", display (900, 2000, { 0, 30, 0, 32 }), 790.0f / 840.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (EditorScale::autoScaleFor (&c.display), c.expected) << c.what;

    EXPECT_EQ (EditorScale::autoScaleFor (nullptr), 1.0f) << "no display";
}

TEST (EditorScale, FindsTheDisplayTheEditorIsOn)
{
    // One display at the origin, one to its right and one below it; the trailing 1 is the index of
    // the primary.
    EditorScale::DisplayList list { { display (1000, 1000), display (1000, 1000, {}, { 1000, 0 }), display (1000, 1000, {}, { 0, 1000 }) }, 1 };

    EXPECT_EQ (EditorScale::displayFor (list, nullptr), &list.displays[1]) << "not showing: the primary display";
    const juce::Rectangle<int> mostlyOnFirst (700, 100, 400, 300);
    EXPECT_EQ (EditorScale::displayFor (list, &mostlyOnFirst), &list.displays[0]);
    const juce::Rectangle<int> straddling (800, 100, 400, 300);
    EXPECT_EQ (EditorScale::displayFor (list, &straddling), &list.displays[1]) << "the larger part";
    // Spans x from 900 to 1100, so each of the two upper displays holds exactly 100 of its 200
    // pixels.
    const juce::Rectangle<int> tie (900, 100, 200, 300);
    EXPECT_EQ (EditorScale::displayFor (list, &tie), &list.displays[1]) << "a tie goes to the later display";
    const juce::Rectangle<int> offScreen (5000, 5000, 100, 100);
    EXPECT_EQ (EditorScale::displayFor (list, &offScreen), &list.displays[2]) << "no overlap anywhere: the last one";

    EXPECT_EQ (EditorScale::displayFor ({}, nullptr), nullptr);
    EXPECT_EQ (EditorScale::displayFor ({}, &tie), nullptr);
}

TEST (EditorScale, TheEditorAppliesTheScaleOfItsDisplayTimesTheHostScale)
{
    EditorFixture f (false);
    f.displays.setSingle (1920, 700);
    auto& e = f.open();
    EXPECT_FLOAT_EQ (e.getAutoScale(), 0.65f);
    EXPECT_FLOAT_EQ (e.getAppliedScale(), 0.65f);
    EXPECT_FLOAT_EQ (scaleOf (e), 0.65f);
    EXPECT_EQ (e.getWidth(), 840) << "the editor keeps its logical size";

    f.displays.setSingle (3840, 2160);
    // The result is 2.0 and not 0.65 x 2 = 1.3, so a new host scale also picks up the changed
    // display.
    e.setScaleFactor (2.0f);
    EXPECT_FLOAT_EQ (e.getHostScale(), 2.0f);
    EXPECT_FLOAT_EQ (e.getAppliedScale(), 2.0f);
    EXPECT_FLOAT_EQ (scaleOf (e), 2.0f);

    e.setScaleFactor (0.05f);
    EXPECT_FLOAT_EQ (e.getHostScale(), 0.1f);
    EXPECT_FLOAT_EQ (scaleOf (e), 0.1f);
}

TEST (EditorScale, ARecheckThatMovesLittleChangesNothing)
{
    EditorFixture f (false);
    f.displays.setSingle (1920, 1032); // (1032 - 112) / 1140 = 0.8070
    auto& e = f.open();
    const auto first = e.getAutoScale();
    EXPECT_NEAR (first, 920.0f / 1140.0f, 1e-6f);

    f.displays.setSingle (1920, 1037); // 0.8114: within 0.005
    e.applyAutoEditorScale (false);
    EXPECT_EQ (e.getAutoScale(), first);
    EXPECT_FLOAT_EQ (scaleOf (e), first);

    // The step is measured from the scale in use: 0.8140 is 0.0070 from 0.8070 but only 0.0026
    // from the 0.8114 that was passed over. Small moves therefore add up until they count.
    f.displays.setSingle (1920, 1040); // 0.8140: beyond
    e.applyAutoEditorScale (false);
    EXPECT_NEAR (e.getAutoScale(), 928.0f / 1140.0f, 1e-6f);
    EXPECT_FLOAT_EQ (scaleOf (e), e.getAutoScale());

    f.displays.list = {};
    e.applyAutoEditorScale (false);
    EXPECT_EQ (e.getAutoScale(), 1.0f) << "no display: 1";
}

TEST (EditorScale, TheTickRechecksOnlyAfterASecond)
{
    EditorFixture f (false);
    f.displays.setSingle (1920, 700);
    auto& e = f.open();
    UiTick::run (e); // the first tick checks at once
    ASSERT_FLOAT_EQ (e.getAutoScale(), 0.65f);

    f.displays.setSingle (1920, 2000);
    f.clock.advance (1000.0);
    UiTick::run (e);
    EXPECT_FLOAT_EQ (e.getAutoScale(), 0.65f) << "exactly a second later: not yet";

    // The wait must exceed 1000 ms, so this one extra millisecond triggers the check.
    f.clock.advance (1.0);
    UiTick::run (e);
    EXPECT_FLOAT_EQ (e.getAutoScale(), 1.0f);
    EXPECT_FLOAT_EQ (scaleOf (e), 1.0f);
}
