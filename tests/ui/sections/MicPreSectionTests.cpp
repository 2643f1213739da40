/*
 * Drives the MIC PRE panel through a fixture that seeds the host's parameters before the panel
 * exists, then changes them from the host side or from the panel's own controls. What comes back
 * is read from three records: the scope events the panel emitted, the gestures its writes began on
 * the host, and the state of its child components. Several tests clear the event list after
 * set-up, because opening the panel with the section on already emits an overlay. Clicks need the
 * message loop run before their effect can be read, while the AUTO pass is stepped by hand with
 * scripted input, so no audio is needed.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/rig/Painting.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/widgets/UiStyle.h"

namespace
{
using MicPreKnob = MicPreSection::Knob;
using MicPreFixture = SectionPanelFixture<MicPreSection>;

// The section has to be on for a knob change to be followed by the overlay event, which the
// percentage test waits for.
const MicPreFixture::Values micPreSwitchedOn { { ParameterIds::micPreOn, 1.0f } };

/** Steps the panel's pass with the script's ticks until it ends. */
template <typename Script>
void stepUntilFinished (MicPreSection& panel, Script input)
{
    // The cap of 1000 ticks makes a pass that never disarms end in failed expectations rather than
    // a hang. The tick number goes to the script, so the input depends on position and not on real
    // time.
    for (int tick = 0; tick < 1000 && panel.autoArmed(); ++tick)
        panel.autoPass().step (input (tick));
}
} // namespace

TEST (MicPreSection, SelectorsShowTheirParametersAndAClearedSelectionGoesBackToTheFirstItem)
{
    // Items added after the attachments: the selection is still taken from the parameters.
    MicPreFixture f ({ { ParameterIds::micPreOn, 1.0f }, { ParameterIds::micPreType, 1.0f }, { ParameterIds::micPreMode, 2.0f } });
    // Parameter values count from zero: type 1 is the second item and mode 2 the third.
    EXPECT_EQ (f.panel->getTypeSelector().getText(), "Transformer");
    EXPECT_EQ (f.panel->getFocusSelector().getText(), "High");
    // Three choices span 0 to 1, so index 1 normalises to 1 / (3 - 1) = 0.5. Filling the selector
    // while the panel was built must not have moved it.
    EXPECT_EQ (f.host.parameter (ParameterIds::micPreType).getValue(), 0.5f);
    // Item ids are the list index plus one, because a combo box uses id 0 for "nothing selected".
    EXPECT_EQ (f.panel->getTypeSelector().getItemId (2), 3) << "ids 1, 2, 3 in list order";

    // And they follow the host.
    f.hostSets (ParameterIds::micPreType, 2.0f);
    f.hostSets (ParameterIds::micPreMode, 0.0f);
    EXPECT_EQ (f.panel->getTypeSelector().getText(), "Solid State");
    EXPECT_EQ (f.panel->getFocusSelector().getText(), "Low");
    EXPECT_EQ (f.labels().back(), "MIC PRE: Solid State / HARMONICS: Low");

    // Nothing selected: the first item comes back without a second change (which would report twice) and without
    // a write.
    f.hostSets (ParameterIds::micPreType, 0.0f);
    f.events.clear();
    // Id 0 clears the selection, and the synchronous notification runs the panel's handler before
    // the expectations below read the result.
    f.panel->getTypeSelector().setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (f.panel->getTypeSelector().getSelectedId(), 1);
    EXPECT_EQ (f.labels(), (std::vector<juce::String> { "MIC PRE: Tube / HARMONICS: Low" }));
    // The count covers the whole test, so following the host's earlier changes must not have begun
    // a gesture either.
    EXPECT_EQ (f.gestures.begun, 0);
}

// The expected strength is drive times mix, with mix raised to at least 0.2. Drive 0.5 with mix
// 0.1 gives 0.5 x 0.2 = 0.1, with mix 0.6 it gives 0.3, and drive 0.2 with mix 0 still gives 0.04.
TEST (MicPreSection, TheOverlayShowsHowHardTheStageWorksWhileTheSectionIsOn)
{
    const struct
    {
        bool on;
        float drive, mix;
        float shown; // below 0: no overlay
    } cases[] = {
        { true, 0.5f, 0.1f, 0.1f }, // a small mix counts as 0.2
        { true, 0.5f, 0.6f, 0.3f },
        { true, 1.0f, 1.0f, 1.0f },
        { true, 0.2f, 0.0f, 0.04f },
        { false, 0.5f, 0.6f, -1.0f },
    };
    for (const auto& c : cases)
    {
        MicPreFixture f ({ { ParameterIds::micPreOn, c.on ? 1.0f : 0.0f }, { ParameterIds::micPreMix, c.mix } });
        // Drops the overlay sent on opening, so what follows comes from the drive change alone.
        f.events.clear();
        f.hostSets (ParameterIds::micPreDrive, c.drive);

        // The knob's own report goes out whether the section is on or off.
        ASSERT_FALSE (f.events.empty());
        EXPECT_TRUE (f.events[0].label.startsWith ("DRIVE ")) << f.events[0].label;
        // An exact count, and an ASSERT because events[1] is read below: one event with the
        // section off, two with it on.
        ASSERT_EQ (f.events.size(), c.shown < 0.0f ? 1u : 2u) << c.drive << " " << c.mix;
        if (c.shown < 0.0f)
            continue;
        const auto& overlay = f.events[1];
        EXPECT_EQ (overlay.label, "MIC PRE: Tube / HARMONICS: Full");
        EXPECT_EQ (overlay.kind, ScopeFeed::micPreAndTape);
        EXPECT_EQ (overlay.section, "MIC PRE");
        EXPECT_NEAR (overlay.norm, c.shown, 1.0e-6f) << c.drive << " " << c.mix;
        EXPECT_EQ (overlay.loHz, 0.0f);
        EXPECT_EQ (overlay.hiHz, 0.0f);
    }
}

// The rows share one panel, and a slider sends no change when set to the value it already has. A
// new row must therefore differ from the previous value of the same knob, or no event arrives.
TEST (MicPreSection, KnobsReportTheirPercentages)
{
    MicPreFixture f (micPreSwitchedOn);
    const struct
    {
        MicPreKnob knob;
        double value;
        const char* label;
    } cases[] = {
        { MicPreKnob::drive, 0.125, "DRIVE 13%" }, // halves away from zero
        { MicPreKnob::drive, 0.994, "DRIVE 99%" },
        { MicPreKnob::mix, 0.5, "MIX 50%" },
        { MicPreKnob::mix, 0.0, "MIX 0%" },
    };
    for (const auto& c : cases)
    {
        f.events.clear();
        f.panel->getKnob (c.knob).setValue (c.value, juce::sendNotificationSync);
        ASSERT_GE (f.events.size(), 2u) << c.label << ": the knob's report, then the overlay";
        EXPECT_EQ (f.events[0].label, c.label);
        EXPECT_TRUE (f.events.back().label.startsWith ("MIC PRE: ")) << f.events.back().label;
        EXPECT_EQ (f.events[0].kind, ScopeFeed::micPreAndTape);
        // The event carries the unrounded value: 0.125 stays 0.125 although its label says 13%.
        EXPECT_FLOAT_EQ (f.events[0].norm, (float) c.value);
        // Cutting the label after its first space leaves the number, "13%" from "DRIVE 13%", so
        // the knob's text and its report must round alike.
        EXPECT_EQ (f.panel->getKnob (c.knob).getTextFromValue (c.value), juce::String (c.label).fromFirstOccurrenceOf (" ", false, false));
    }
}

TEST (MicPreSection, OpenedWithTheSectionOnItSendsItsOverlayOnceShortlyAfter)
{
    MicPreFixture on ({ { ParameterIds::micPreOn, 1.0f }, { ParameterIds::micPreDrive, 0.4f }, { ParameterIds::micPreMix, 0.5f } });
    ASSERT_EQ (on.events.size(), 1u);
    EXPECT_EQ (on.events[0].label, "MIC PRE: Tube / HARMONICS: Full");
    // Drive 0.4 times mix 0.5.
    EXPECT_NEAR (on.events[0].norm, 0.2f, 1.0e-6f);

    // Without seeded values the section is off, so opening it reports nothing.
    MicPreFixture off;
    EXPECT_TRUE (off.events.empty());

    // Switched on later (the LED, the host, an AUTO pass): the controls come back and the overlay is sent again.
    Painting::of (*off.panel);
    EXPECT_FALSE (off.panel->getKnob (MicPreKnob::drive).isEnabled());
    off.hostSetsAndPump (ParameterIds::micPreOn, 1.0f);
    EXPECT_TRUE (off.panel->getKnob (MicPreKnob::drive).isEnabled());
    EXPECT_EQ (off.labels(), (std::vector<juce::String> { "MIC PRE: Tube / HARMONICS: Full" }));
}

TEST (MicPreSection, SwitchedOffOnlyTheAutoChipStaysUsable)
{
    MicPreFixture f;
    // The panel is painted before the enabled states are read, as the look of a switched-off
    // section is applied while painting.
    Painting::of (*f.panel);
    EXPECT_TRUE (f.panel->getAutoChip().isEnabled());
    // The element type is spelled out because the addresses have different types, from which a
    // braced list can't deduce a common one.
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.panel->getTypeSelector(), &f.panel->getFocusSelector(), &f.panel->getKnob (MicPreKnob::drive), &f.panel->getKnob (MicPreKnob::mix), &f.panel->getAutoGainChip() })
        EXPECT_FALSE (control->isEnabled()) << control->getName();
    EXPECT_TRUE (f.panel->getCaption (MicPreKnob::drive).isEnabled());

    // The LED switches the section on in one gesture.
    f.panel->onLedClicked();
    EXPECT_EQ (f.plain (ParameterIds::micPreOn), 1.0f);
    EXPECT_EQ (f.gesturesOn (ParameterIds::micPreOn), 1);
    // The parameter is already written above, but the controls are checked after the message loop
    // has had time to run.
    MessagePump::runFor (20);
    EXPECT_TRUE (f.panel->getAutoGainChip().isEnabled());
}

TEST (MicPreSection, AutoStartsOnePassWithTheChipShowingAtOnce)
{
    MicPreFixture f;
    f.clock.setNow (AutoListenScript::startSeconds * 1000.0);
    int started = 0;
    f.panel->onAutoListenStarted = [&started]
    { ++started; };
    Painting::of (*f.panel); // switched off: AUTO still works

    auto& chip = f.panel->getAutoChip();
    // The chip must not flip its own state on a click, since its look is set by the panel.
    EXPECT_FALSE (chip.getClickingTogglesState());
    // triggerClick posts the click instead of running it, so the message loop has to run before
    // anything can be checked.
    chip.triggerClick();
    MessagePump::runFor (20);
    // This small progress is there before the pass has had a single step, so the click gets a
    // visible answer at once.
    EXPECT_FLOAT_EQ (chip.progress, 0.08f);
    EXPECT_EQ (f.panel->listenStats().maxPeakDb, -100.0f);
    EXPECT_EQ (f.panel->listenStats().maxCrestDb, 0.0f);
    // One voiced step marks the running pass. If the second click restarted it, the voiced count
    // would be back at 0 instead of 1 at the end.
    f.panel->autoPass().step (AutoListenScript::speech (0));
    chip.triggerClick();
    MessagePump::runFor (20);

    EXPECT_EQ (started, 1);
    // One event for two clicks, and no overlay beside it because the section is off.
    ASSERT_EQ (f.events.size(), 1u);
    EXPECT_EQ (f.events[0].label, "AUTO LISTEN");
    EXPECT_EQ (f.events[0].kind, ScopeFeed::micPreAndTape);
    EXPECT_FLOAT_EQ (f.events[0].norm, 0.35f);
    EXPECT_EQ (f.panel->listenStats().voicedFrames, 1) << "not restarted";
}

TEST (MicPreSection, AnAcceptedPassShowsItsResultThenTheOverlayBeforeTheEditorHears)
{
    MicPreFixture f;
    f.clock.setNow (AutoListenScript::startSeconds * 1000.0);
    // Both hooks write into one list, which is what lets the test check the order between scope
    // events and the finish call.
    std::vector<juce::String> order;
    f.panel->onScopeEvent = [&order] (const ScopeFeed::FocusEvent& event)
    { order.push_back (event.label); };
    f.panel->onAutoListenFinished = [&order] (bool ok)
    { order.push_back (ok ? "finished true" : "finished false"); };
    // Replaces the decision made at the end of an accepted pass. It writes through the panel's own
    // setters, which begin gestures, and switches the section on from the host, which doesn't,
    // hence the count of 2 below.
    f.panel->decideAutoResult = [&f] (const AutoPassStats&)
    {
        f.panel->setChoiceParam (ParameterIds::micPreType, 9); // past the last choice: the last
        f.panel->setFloatParam (ParameterIds::micPreDrive, 0.3f);
        f.hostSets (ParameterIds::micPreOn, 1.0f);
        return 0.3f;
    };

    f.panel->startAutoAnalyze();
    stepUntilFinished (*f.panel, AutoListenScript::speech);
    EXPECT_EQ (f.panel->getTypeSelector().getText(), "Solid State");
    EXPECT_EQ (f.gestures.begun, 2);
    // Guards the iterator arithmetic below. The last three entries are compared, as the start of
    // the pass and the writes report before them.
    ASSERT_GE (order.size(), 3u);
    EXPECT_EQ (std::vector<juce::String> (order.end() - 3, order.end()),
               (std::vector<juce::String> { "AUTO MIC PRE", "MIC PRE: Solid State / HARMONICS: Full", "finished true" }));

    // Heard too little: only the rejection.
    order.clear();
    f.panel->startAutoAnalyze();
    stepUntilFinished (*f.panel, AutoListenScript::silence);
    // A rejected pass finishes in the opposite order, with the finish call before its text. The
    // section is still on from the first pass, yet no overlay follows.
    EXPECT_EQ (order, (std::vector<juce::String> { "AUTO LISTEN", "finished false", "AUTO NEEDS VOICE" }));
    EXPECT_EQ (f.panel->getAutoChip().progress, 0.0f);
}

// The rows sit on the edges of the size rule: one pixel less in width (238 to 237) or in height
// (143 to 142) takes the knob from 40 to 39.
TEST (MicPreSection, Layout)
{
    const struct
    {
        int width, height, diameter;
    } cases[] = {
        { 278, 153, 40 }, // in the editor
        { 197, 400, 30 }, // narrower than 198: the smallest whatever the height
        { 198, 400, 30 },
        { 238, 143, 40 }, // the largest from here
        { 237, 300, 39 },
        { 300, 142, 39 },
    };
    for (const auto& c : cases)
    {
        MicPreFixture f;
        f.panel->setSize (c.width, c.height);
        const auto& drive = f.panel->getKnob (MicPreKnob::drive);
        const auto& mix = f.panel->getKnob (MicPreKnob::mix);
        // A diameter of 40 gives a knob component 58 wide and 66 high.
        EXPECT_EQ (drive.getWidth(), 12 + c.diameter + 6) << c.width << " x " << c.height;
        EXPECT_EQ (drive.getHeight(), c.diameter + 8 + 18) << c.width << " x " << c.height;
        EXPECT_EQ (mix.getWidth(), drive.getWidth());

        // A margin of 10 on each side: a panel 278 wide leaves 258.
        const auto innerWidth = c.width - 20;
        EXPECT_EQ (f.panel->getAutoChip().getBounds(), juce::Rectangle<int> (10, 27, ChipButton::widthForText ("AUTO"), 18));
        // At width 278 this selector runs from 62 to 178 and the focus selector from 184 to 268,
        // leaving 6 between them and ending on the right margin.
        EXPECT_EQ (f.panel->getTypeSelector().getBounds(), juce::Rectangle<int> (innerWidth - 196, 27, 116, 18));
        EXPECT_EQ (f.panel->getFocusSelector().getBounds(), juce::Rectangle<int> (innerWidth - 74, 27, 84, 18));

        // The area starts at 48 and ends 10 above the panel's bottom edge, since 48 + height - 58
        // is height - 10.
        const auto lanes = UiStyle::makeKnobLanes ({ 10, 48, innerWidth, c.height - 58 }, 2, 18, 0);
        EXPECT_EQ (drive.getBounds().getCentreX(), lanes[0].getCentreX());
        EXPECT_EQ (mix.getBounds().getCentreX(), lanes[1].getCentreX());
        EXPECT_EQ (f.panel->getCaption (MicPreKnob::drive).getBottom() + 5, drive.getY());

        const auto autoGainWidth = ChipButton::widthForText ("AUTO GAIN");
        // Centred between the facing edges of the two knobs and on the row of their captions; the
        // 9 is half the chip's height of 18.
        EXPECT_EQ (f.panel->getAutoGainChip().getBounds(),
                   juce::Rectangle<int> ((drive.getRight() + mix.getX()) / 2 - autoGainWidth / 2, f.panel->getCaption (MicPreKnob::drive).getBounds().getCentreY() - 9, autoGainWidth, 18))
            << c.width << " x " << c.height;
    }
}

TEST (MicPreSection, WithoutItsParametersThePanelCountsAsOnAndWritesNothing)
{
    // A tree without a single parameter. It is declared before the panel, so it is destroyed after
    // it and the panel's reference stays valid.
    struct EmptyTree : NullProcessor
    {
        juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", {} };
    } empty;
    MicPreSection panel (empty.tree);
    std::vector<juce::String> labels;
    panel.onScopeEvent = [&labels] (const ScopeFeed::FocusEvent& event)
    { labels.push_back (event.label); };

    EXPECT_TRUE (panel.isSectionLive());
    panel.setChoiceParam (ParameterIds::micPreType, 1);
    panel.setFloatParam (ParameterIds::micPreDrive, 0.5f);
    panel.onLedClicked();
    panel.emitFocusOverlay();
    // One label, from the explicit call, as the three writes before it find no parameter and
    // report nothing. Both names are the first items, whereas a tree with default values shows
    // "Full".
    EXPECT_EQ (labels, (std::vector<juce::String> { "MIC PRE: Tube / HARMONICS: Low" }));
}
