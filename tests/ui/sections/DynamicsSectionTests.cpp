/*
 * Drives the dynamics panel from both ends and compares what comes out. Some tests work the
 * controls as a user would, by clicks or synchronous knob changes, then read the parameter, the
 * logged gestures and the scope reports. Others set a parameter as the host would and check that
 * the controls follow without writing back. The remaining ones compare painted pixels and exact
 * bounds at chosen sizes. Tests build their own panel and logs, but the logs keep growing within a
 * test, so they are cleared before a count that should cover one action only.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/rig/Painting.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/UiStyle.h"

namespace
{
using DynamicsKnob = DynamicsSection::Knob;
using Caption = DynamicsSection::Caption;
using DynamicsFixture = SectionPanelFixture<DynamicsSection>;

// Needed wherever ADV or the flow button is clicked, because both are disabled while the section
// is off. A fixture built without these values starts switched off.
const DynamicsFixture::Values dynamicsSwitchedOn { { ParameterIds::dynamicsOn, 1.0f } };

constexpr DynamicsKnob advancedKnobs[] = { DynamicsKnob::peakRatio, DynamicsKnob::peakAttack, DynamicsKnob::peakRelease, DynamicsKnob::levelRatio, DynamicsKnob::levelAttack, DynamicsKnob::levelRelease };
// The order matters: the layout test pairs these knobs with the lanes from left to right. The two
// lists must share no knob, since each layout test expects the other view's knobs to be parked off
// the panel.
constexpr DynamicsKnob normalKnobs[] = { DynamicsKnob::peak, DynamicsKnob::level, DynamicsKnob::parallel };

using SectionPanel::click;

/** The panel without its own painting over the children: what it paints without the advanced view's line. */
struct DynamicsWithoutSeparator : DynamicsSection
{
    using DynamicsSection::DynamicsSection;
    // Skips DynamicsSection's version and calls ListeningSection's directly, so whatever that base
    // paints over the children still appears in both pictures. A difference between the two panels
    // then comes from what DynamicsSection adds.
    void paintOverChildren (juce::Graphics& g) override { ListeningSection::paintOverChildren (g); }
};
} // namespace

TEST (DynamicsSection, AdvOpensTheViewWritingOnceAndAPresetOpensItToo)
{
    DynamicsFixture f (dynamicsSwitchedOn);
    std::vector<bool> calls;
    f.panel->onAdvancedChanged = [&calls] (bool open)
    { calls.push_back (open); };
    // Gives reactions queued during construction time to arrive, so that an empty log means none
    // came late either.
    MessagePump::runFor (20);
    EXPECT_TRUE (calls.empty()) << "construction calls none";
    EXPECT_FALSE (f.panel->isAdvancedOpen());

    click (f.panel->getAdvChip());
    EXPECT_EQ (calls, std::vector<bool> { true }) << "the parameter's reaction that came back changed nothing";
    EXPECT_EQ (f.plain (ParameterIds::dynAdvOpen), 1.0f);
    EXPECT_EQ (f.gesturesOn (ParameterIds::dynAdvOpen), 1);
    EXPECT_TRUE (f.panel->getKnob (DynamicsKnob::peakRatio).isVisible());
    EXPECT_TRUE (f.panel->getCaption (Caption::ratioColumn).isVisible());
    EXPECT_FALSE (f.panel->getFlowButton().isVisible());
    // Controls of the closed view are moved to a spot outside the panel, not just hidden.
    EXPECT_EQ (f.panel->getKnob (DynamicsKnob::peak).getPosition(), juce::Point<int> (-100, -100));

    click (f.panel->getAdvChip());
    EXPECT_EQ (calls, (std::vector<bool> { true, false }));
    // Counted since the fixture was built: one gesture for the click that opened the view and one
    // for the click that closed it.
    EXPECT_EQ (f.gesturesOn (ParameterIds::dynAdvOpen), 2);
    EXPECT_FALSE (f.panel->getKnob (DynamicsKnob::peakRatio).isVisible());
    EXPECT_TRUE (f.panel->getFlowButton().isVisible());

    // A preset (or A/B, or a state load) opens it: one call, the chip lit without a click.
    calls.clear();
    // Drops the two gestures of the clicks, so that the zero below shows the panel following the
    // host's change without writing the parameter itself.
    f.gestures.clear();
    f.hostSetsAndPump (ParameterIds::dynAdvOpen, 1.0f);
    EXPECT_EQ (calls, std::vector<bool> { true });
    EXPECT_TRUE (f.panel->isAdvancedOpen());
    EXPECT_TRUE (f.panel->getAdvChip().getToggleState());
    EXPECT_EQ (f.gestures.begun, 0);

    // Opened by the parameter before the panel exists: the advanced view at once, and no call.
    DynamicsFixture opened ({ { ParameterIds::dynAdvOpen, 1.0f } });
    EXPECT_TRUE (opened.panel->isAdvancedOpen());
    EXPECT_TRUE (opened.panel->getAdvChip().getToggleState());
}

TEST (DynamicsSection, KnobTexts)
{
    DynamicsFixture f;
    const struct
    {
        DynamicsKnob knob;
        // The value goes straight to the text function, so the knob's step does not round it
        // first. The peak ratio turns a continuous value into one of a few fixed ratios, and a
        // value on the boundary belongs to the upper one: 5.9 reads 4:1 and 6.0 reads 8:1. The
        // level ratio shows its own value instead, so 2.5 reads 2.5:1.
        double value;
        const char* text;
    } cases[] = {
        { DynamicsKnob::peakRatio, 5.9, "4:1" },
        { DynamicsKnob::peakRatio, 6.0, "8:1" },
        { DynamicsKnob::peakRatio, 15.9, "12:1" },
        { DynamicsKnob::peakRatio, 16.0, "20:1" },
        { DynamicsKnob::levelRatio, 2.5, "2.5:1" },
        { DynamicsKnob::peakAttack, 0.08, "0.08 ms" },
        { DynamicsKnob::peakRelease, 120.0, "120 ms" },
        { DynamicsKnob::levelAttack, 8.5, "8.5 ms" },
        { DynamicsKnob::peak, 0.125, "13%" },
        { DynamicsKnob::parallel, 1.0, "100%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.panel->getKnob (c.knob).getTextFromValue (c.value), c.text) << c.value;
}

TEST (DynamicsSection, TheNormalViewsKnobsTravelLinearlyInHundredths)
{
    DynamicsFixture f;
    for (auto knob : normalKnobs)
    {
        auto& slider = f.panel->getKnob (knob);
        EXPECT_EQ (slider.getMinimum(), 0.0) << slider.getName();
        EXPECT_EQ (slider.getMaximum(), 1.0);
        EXPECT_EQ (slider.getInterval(), 0.01);
        // A linear knob puts 0.3 at 0.3 of its travel. A skew would move it: with a skew factor of
        // 0.5, JUCE would put it at the square root, about 0.55.
        EXPECT_NEAR (slider.valueToProportionOfLength (0.3), 0.3, 1.0e-9) << slider.getName();
    }
    // Turned to 0.3, the parameter holds 0.3 (not a point on its own curve).
    f.panel->getKnob (DynamicsKnob::peak).setValue (0.3, juce::sendNotificationSync);
    // The knob works in doubles and the parameter in floats, hence a tolerance instead of
    // equality.
    EXPECT_NEAR (f.plain (ParameterIds::peak), 0.3f, 1.0e-6f);
    // The advanced knobs keep their parameters' ranges.
    EXPECT_EQ (f.panel->getKnob (DynamicsKnob::peakRelease).getMaximum(), 1100.0);
}

TEST (DynamicsSection, WhatTheUserTouchesIsReportedToTheScope)
{
    DynamicsFixture f (dynamicsSwitchedOn);

    const struct
    {
        DynamicsKnob knob;
        double value;
        const char* label;
        // The norm expected after the knob's step, not the value set: 0.125 / 0.01 is 12.5 steps,
        // rounded up to 13, so the report carries 0.13 and its label says 13%.
        float shown;
    } knobs[] = {
        { DynamicsKnob::peak, 0.125, "PEAK INPUT 13%", 0.13f }, // the knob steps in hundredths
        { DynamicsKnob::level, 0.5, "LEVEL REDUCTION 50%", 0.5f },
        { DynamicsKnob::parallel, 0.0, "PARALLEL 0%", 0.0f },
    };
    for (const auto& c : knobs)
    {
        f.events.clear();
        // A JUCE slider notifies only when its value changes, so a row's value must differ from
        // what the knob holds at that moment. Otherwise no report comes and the next check stops
        // the test.
        f.panel->getKnob (c.knob).setValue (c.value, juce::sendNotificationSync);
        // Stops the test on an empty log, because the lines below read the first element.
        ASSERT_FALSE (f.events.empty()) << c.label;
        EXPECT_EQ (f.events[0].label, c.label);
        EXPECT_EQ (f.events[0].kind, ScopeFeed::dynamics);
        EXPECT_NEAR (f.events[0].norm, c.shown, 1.0e-6f) << c.label;
        EXPECT_EQ (f.events[0].section, "DYNAMICS");
    }

    f.events.clear();
    for (auto knob : advancedKnobs)
        f.panel->getKnob (knob).setValue (f.panel->getKnob (knob).getMaximum(), juce::sendNotificationSync);
    EXPECT_TRUE (f.events.empty()) << "the advanced knobs send none";

    // Moves the style away first, so that setting 1 is a real change whatever the default is. The
    // report of this first move is then cleared, leaving one to count.
    f.hostSets (ParameterIds::dynStyle, 2.0f);
    f.events.clear();
    f.hostSets (ParameterIds::dynStyle, 1.0f);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "INPUT PUSH Studio");
    EXPECT_EQ (f.events[0].norm, 0.5f);

    // The stage order, Peak first by default, turned to Level first.
    f.events.clear();
    click (f.panel->getFlowButton());
    EXPECT_EQ (f.plain (ParameterIds::dynPeakFirst), 0.0f);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "LEVEL -> PEAK");
    EXPECT_EQ (f.events[0].norm, 0.0f);
    EXPECT_EQ (f.events[0].kind, ScopeFeed::dynamics);
}

TEST (DynamicsSection, TheFlowArrowPointsFromTheStageThatComesFirstInItsColour)
{
    const auto body = HeaderLook::metalBaseTop.interpolatedWith (juce::Colours::white, 0.18f);
    // Replaces the resting body colour in the pressed case: the same metal, but blended 34%
    // towards white instead of 18%.
    const auto hoveredBody = HeaderLook::metalBaseTop.interpolatedWith (juce::Colours::white, 0.34f); // pressed is over it too
    const auto orange = juce::Colour (0xffd6762a);
    const auto teal = juce::Colour (0xff009685);
    // The head points mirror each other about the middle of the 42 px button: 21 + 7.25 and 21 -
    // 7.25. They lie 1.5 px above the shaft point, where only a head leaves ink, so exactly one of
    // them must be inked. The shaft point is inked in both directions.
    const juce::Point<float> shaft (18.25f, 10.75f), rightHead (28.25f, 9.25f), leftHead (13.75f, 9.25f);
    const struct
    {
        const char* what;
        bool peakFirst, enabled, pressed;
        juce::Colour arrow;
        // Opacities out of 255. A resting arrow has 0xeb, about 92%, over a body of 0xc2, about
        // 76%. Pressing makes the arrow solid but leaves the body's opacity alone, and disabling
        // lowers both.
        juce::uint8 arrowAlpha, bodyAlpha;
    } cases[] = {
        { "Peak first", true, true, false, orange, 0xeb, 0xc2 },
        { "Level first", false, true, false, teal, 0xeb, 0xc2 },
        { "pressed", true, true, true, orange, 0xff, 0xc2 },
        { "disabled", false, false, false, teal, 0x57, 0x4c },
    };
    for (const auto& c : cases)
    {
        DynamicsSection::FlowArrowButton button;
        button.setSize (42, 22);
        button.setToggleState (c.peakFirst, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        if (c.pressed)
            button.setState (juce::Button::buttonDown);
        const auto painting = Painting::of (button, 2.0f, juce::Colours::black);

        // The layers are mixed in painting order: the body over black, then the arrow over that
        // result. Both are translucent at rest, so the arrow's colour on the pixel depends on the
        // body beneath it, and swapping the steps would give another colour.
        const auto under = juce::Colours::black.overlaidWith ((c.pressed ? hoveredBody : body).withAlpha (c.bodyAlpha));
        const auto ink = under.overlaidWith (c.arrow.withAlpha (c.arrowAlpha));
        EXPECT_TRUE (pixelIs (painting, shaft, ink, 3)) << c.what;
        EXPECT_TRUE (pixelIs (painting, c.peakFirst ? rightHead : leftHead, ink, 3)) << c.what << ": the head";
        EXPECT_TRUE (pixelIs (painting, c.peakFirst ? leftHead : rightHead, under, 3)) << c.what << ": no head at the tail";
    }
}

TEST (DynamicsSection, SwitchedOffOnlyAutoAndAutoGainRespond)
{
    DynamicsFixture f;
    // Opens the advanced view through the host, because the ADV chip is disabled while the section
    // is off.
    f.hostSetsAndPump (ParameterIds::dynAdvOpen, 1.0f);

    // No line between the advanced rows while off; switched on, the line is there.
    DynamicsWithoutSeparator withoutLine (f.host.tree);
    // Both panels read the same tree and have the same size, so they follow the same switches and
    // their pictures can be compared pixel by pixel.
    withoutLine.setSize (f.panel->getWidth(), f.panel->getHeight());
    EXPECT_TRUE (samePixels (Painting::of (*f.panel).image, Painting::of (withoutLine).image));
    f.hostSetsAndPump (ParameterIds::dynamicsOn, 1.0f);
    EXPECT_FALSE (samePixels (Painting::of (*f.panel).image, Painting::of (withoutLine).image));
    f.hostSetsAndPump (ParameterIds::dynamicsOn, 0.0f);
    // The picture is thrown away. The panel is painted once in its off state before the enabled
    // states are checked.
    Painting::of (*f.panel);

    std::vector<bool> calls;
    f.panel->onAdvancedChanged = [&calls] (bool open)
    { calls.push_back (open); };

    EXPECT_TRUE (f.panel->getAutoChip().isEnabled());
    EXPECT_TRUE (f.panel->getAutoGainChip().isEnabled());
    // The list type is spelled out because the controls have different classes, and C++ cannot
    // deduce one element type from mixed pointers.
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.panel->getAdvChip(), &f.panel->getFlowButton(), &f.panel->getInputPushSelector(), &f.panel->getKnob (DynamicsKnob::peak), &f.panel->getKnob (DynamicsKnob::levelRelease) })
        EXPECT_FALSE (control->isEnabled()) << control->getName();

    click (f.panel->getAdvChip());
    click (f.panel->getFlowButton());
    EXPECT_TRUE (calls.empty());
    // The gesture log has not been cleared since the fixture was built, so zero also shows that
    // the host's switching above caused no write by the panel.
    EXPECT_EQ (f.gestures.begun, 0) << "ADV and the flow button do nothing";

    click (f.panel->getAutoGainChip());
    EXPECT_EQ (f.plain (ParameterIds::dynAutoGain), 0.0f);
    click (f.panel->getAutoChip());
    EXPECT_TRUE (f.panel->autoArmed());
    ASSERT_FALSE (f.events.empty());
    EXPECT_EQ (f.events.back().label, "AUTO LISTEN");
    EXPECT_EQ (f.events.back().kind, ScopeFeed::dynamics);
    // Arming alone already fills the chip by a hundredth, not zero.
    EXPECT_FLOAT_EQ (f.panel->getAutoChip().progress, 0.01f);
}

TEST (DynamicsSection, TheLedSwitchesTheSectionAndSaysSo)
{
    DynamicsFixture f;
    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (ParameterIds::dynamicsOn), 1.0f);
    EXPECT_EQ (f.gesturesOn (ParameterIds::dynamicsOn), 1);
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "Dynamics");
    // The LED's report uses another kind than the knobs, the style and the flow button, which
    // report as dynamics.
    EXPECT_EQ (f.events[0].kind, ScopeFeed::levelOrAutoText);
    EXPECT_EQ (f.events[0].norm, 1.0f);
    // The parameter has its new value as soon as the LED's call returns, but the chip's enabled
    // state is checked only after the message loop has run.
    MessagePump::runFor (20);
    EXPECT_TRUE (f.panel->getAdvChip().isEnabled());
}

TEST (DynamicsSection, NormalLayout)
{
    const struct
    {
        // Whichever dimension is tighter decides the diameter. At 400 high, going from 202 to 201
        // wide costs one pixel, and at 300 wide a height of 142 gives 39. Room beyond 238 x 143
        // adds nothing to the 40.
        int width, height, diameter;
    } cases[] = {
        { 278, 153, 40 }, // in the editor
        { 201, 400, 30 }, // narrower than 202: the smallest whatever the height
        { 202, 400, 31 },
        { 238, 143, 40 }, // the largest from here
        { 300, 142, 39 },
    };
    for (const auto& c : cases)
    {
        DynamicsFixture f;
        f.panel->setSize (c.width, c.height);
        // The lanes' area keeps 10 px free at the left, right and bottom and starts at y 48, so
        // its height is the panel's less 58.
        const auto lanes = UiStyle::makeKnobLanes ({ 10, 48, c.width - 20, c.height - 58 }, 3, 18, 0);
        int lane = 0;
        for (auto knob : normalKnobs)
        {
            const auto& slider = f.panel->getKnob (knob);
            EXPECT_EQ (slider.getWidth(), 12 + c.diameter + 6) << c.width << " x " << c.height;
            EXPECT_EQ (slider.getBounds().getCentreX(), lanes[(size_t) lane++].getCentreX());
        }
        const auto& peakCaption = f.panel->getCaption (Caption::peakLane);
        // The 42 x 22 button is centred on the middle of the gap between the first two lanes, and
        // vertically on the caption, hence the offsets 21 and 11.
        EXPECT_EQ (f.panel->getFlowButton().getBounds(), juce::Rectangle<int> ((lanes[0].getRight() + lanes[1].getX()) / 2 - 21, peakCaption.getBounds().getCentreY() - 11, 42, 22));
        for (auto knob : advancedKnobs)
            EXPECT_EQ (f.panel->getKnob (knob).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
        EXPECT_EQ (f.panel->getCaption (Caption::ratioColumn).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
        // A length of zero stands for no line in the normal view.
        EXPECT_EQ (f.panel->getSeparator().length, 0);

        // The header row: the three chips from the left, Input Push at the right.
        int x = 10;
        for (auto* chip : { &f.panel->getAutoChip(), &f.panel->getAutoGainChip(), &f.panel->getAdvChip() })
        {
            EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (x, 27, ChipButton::widthForText (chip->getButtonText()), 18)) << chip->getButtonText();
            x += chip->getWidth() + 6;
        }
        const auto selector = f.panel->getInputPushSelector().getBounds();
        EXPECT_EQ (selector.getRight(), c.width - 10);
        EXPECT_EQ (selector.getY(), 28);
        EXPECT_EQ (selector.getHeight(), 16);
        // Below 278 px the expected width is the selector's own, so only the limit of 72 on the
        // next line applies there.
        EXPECT_EQ (selector.getWidth(), c.width >= 278 ? 72 : selector.getWidth()) << "72 wide where it fits";
        EXPECT_LE (selector.getWidth(), 72);
    }
}

TEST (DynamicsSection, AdvancedLayout)
{
    DynamicsFixture f ({ { ParameterIds::dynAdvOpen, 1.0f } });

    // 300 px wide: three columns of 49 px, 22 apart.
    f.panel->setSize (300, 153);
    // Each column starts 49 + 22 = 71 px after the one before: 78, 149, 220.
    const int columns[] = { 78, 149, 220 };
    const Caption columnCaptions[] = { Caption::ratioColumn, Caption::attackColumn, Caption::releaseColumn };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (f.panel->getCaption (columnCaptions[i]).getBounds(), juce::Rectangle<int> (columns[i], 56, 49, 12));
    EXPECT_EQ (f.panel->getCaption (Caption::peakRow).getBounds(), juce::Rectangle<int> (30, 83, 40, 12));
    EXPECT_EQ (f.panel->getCaption (Caption::levelRow).getBounds(), juce::Rectangle<int> (30, 111, 40, 12));
    const auto separator = f.panel->getSeparator();
    EXPECT_EQ (separator.x, 84);
    // Halfway between the row captions: the upper one ends at 83 + 12 = 95 and the lower one
    // starts at 111.
    EXPECT_EQ (separator.y, 103);
    EXPECT_EQ (separator.length, 180);

    // Rows of less than 70 px: 28 px knobs; with room, up to 42 px less 4.
    const struct
    {
        // The component is 8 px wider and 1 px higher than the knob drawn in it. A 28 px knob
        // gives 36 x 29, and the largest, 42 - 4 = 38 px, gives 46 x 39.
        int width, height, knobWidth, knobHeight;
    } cases[] = { { 278, 153, 36, 29 }, { 300, 300, 46, 39 } };
    for (const auto& c : cases)
    {
        f.panel->setSize (c.width, c.height);
        for (auto knob : advancedKnobs)
        {
            const auto& slider = f.panel->getKnob (knob);
            EXPECT_EQ (slider.getWidth(), c.knobWidth) << c.width << " x " << c.height;
            EXPECT_EQ (slider.getHeight(), c.knobHeight) << c.width << " x " << c.height;
            EXPECT_EQ (slider.getTextBoxWidth(), 44);
            EXPECT_EQ (slider.getTextBoxHeight(), 1);
            EXPECT_TRUE (slider.isTextBoxEditable());
            // A property that was never set reads as a void value, which casts to false, so a
            // missing flag fails here as well.
            EXPECT_TRUE ((bool) slider.getProperties()[DetentRotarySlider::transientValueText]);
        }
        // The ratio column's knobs stand centred in their cells.
        const auto& ratio = f.panel->getCaption (Caption::ratioColumn);
        EXPECT_EQ (f.panel->getKnob (DynamicsKnob::peakRatio).getBounds().getCentreX(), ratio.getBounds().getCentreX()) << c.width;
        for (auto knob : normalKnobs)
            EXPECT_EQ (f.panel->getKnob (knob).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
        EXPECT_EQ (f.panel->getFlowButton().getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
    }
}
