/*
 * Drives the de-esser panel from both sides, as a user clicking and as a host changing parameters,
 * and checks what reaches the widgets, the parameters and the editor. Host changes go in through
 * hostSets, and a short MessagePump run usually follows so that the panel has heard them before
 * its state is read. The fixture's log keeps parameter writes, gestures and editor callbacks in
 * one ordered list, so several tests clear it just before the step they measure. The last test
 * replaces the fixture with a real processor, because the rule it checks is carried out there.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/GestureCounter.h"
#include "ui/sections/DeEsserPanelFixture.h"
#include "ui/sections/SectionPanelFixture.h"

namespace
{
using DeEsserKnob = DeEsserSection::Knob;

// The order is the left-to-right order of the lanes: shownLanes joins the captions in it, and the
// advanced-view test expects the knob centres to increase along it.
constexpr DeEsserKnob allKnobs[] = { DeEsserKnob::amount, DeEsserKnob::frequency, DeEsserKnob::width, DeEsserKnob::sensitivity, DeEsserKnob::release };
// These three are on show only in the advanced view; amount and frequency stay in both views.
constexpr DeEsserKnob advancedDeEsserKnobs[] = { DeEsserKnob::width, DeEsserKnob::sensitivity, DeEsserKnob::release };

using SectionPanel::click;

/** The knobs that are shown, left to right, by their captions. */
juce::String shownLanes (DeEsserSection& panel)
{
    juce::StringArray shown;
    // A parked knob sits at x = -100, so visibility alone does not prove that it can be seen; the
    // position has to be checked too.
    for (auto knob : allKnobs)
        if (panel.getKnob (knob).isVisible() && panel.getCaption (knob).isVisible() && panel.getKnob (knob).getX() >= 0)
            shown.add (panel.getCaption (knob).getText());
    return shown.joinIntoString (" ");
}

// GoogleTest builds a new object for each TEST_F, so every test starts with its own panel, log and
// default parameter values.
struct DeEsserPanel : DeEsserPanelFixture,
                      ::testing::Test
{
};
} // namespace

TEST_F (DeEsserPanel, ShowsItsControlsBoundToTheirParameters)
{
    EXPECT_EQ (panel->getTitle(), "DE-ESSER");
    EXPECT_EQ (shownLanes (*panel), "AMOUNT FREQ");
    for (auto knob : advancedDeEsserKnobs)
    {
        // One pixel at (-100, -100) is the parking place outside the panel, which shownLanes
        // recognises by its negative x.
        EXPECT_EQ (panel->getKnob (knob).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
        EXPECT_EQ (panel->getCaption (knob).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));
    }

    // Defaults: amount 25 %, 6500 Hz, width 62 %, sensitivity 50 %, release 90 ms, POST.
    const struct
    {
        DeEsserKnob knob;
        double value;
        const char* text;
        bool macroRing;
    } knobs[] = {
        { DeEsserKnob::amount, 0.25, "25%", true },
        { DeEsserKnob::frequency, 6500.0, "6.5 kHz", true },
        { DeEsserKnob::width, 0.62, "62%", false },
        { DeEsserKnob::sensitivity, 0.5, "50%", false },
        { DeEsserKnob::release, 90.0, "90 ms", false },
    };
    // The text is made from the table's value rather than the knob's own, so a small rounding
    // error in the parameter, allowed up to 1e-4, cannot upset the string comparison.
    for (const auto& k : knobs)
    {
        auto& knob = panel->getKnob (k.knob);
        EXPECT_NEAR (knob.getValue(), k.value, 1e-4) << k.text;
        EXPECT_EQ (knob.getTextFromValue (k.value), k.text);
        // A property that was never set reads as false after the cast, so the last three knobs may
        // either lack it or hold false.
        EXPECT_EQ ((bool) knob.getProperties()[KnobMeta::hasMacroRing], k.macroRing) << k.text;
        EXPECT_TRUE (knob.getName().isEmpty());
        EXPECT_FALSE (knob.getTooltip().isEmpty());
    }

    auto& routing = panel->getRoutingSelector();
    EXPECT_EQ (routing.getName(), "Placement");
    EXPECT_EQ (routing.getNumItems(), 2);
    EXPECT_EQ (routing.getItemText (0), "PRE");
    // Item ids are one above the item index, since JUCE keeps id 0 for "nothing selected": PRE is
    // 1 and POST is 2.
    EXPECT_EQ (routing.getSelectedId(), 2) << "POST by default";
    hostSets (ParameterIds::deesserPlacement, 0.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (routing.getSelectedId(), 1);
    routing.setSelectedId (0, juce::sendNotificationSync); // nothing selected: back on the first item
    MessagePump::runFor (20);
    EXPECT_EQ (routing.getSelectedId(), 1);

    // A click must not flip AUTO's own toggle state; whether it is listening is asked through
    // autoArmed() instead.
    EXPECT_FALSE (panel->getAutoChip().getClickingTogglesState());
    EXPECT_TRUE (panel->getAdvChip().getClickingTogglesState());
    EXPECT_TRUE (panel->getDeltaChip().getClickingTogglesState());
    EXPECT_TRUE (panel->getAutoChip().getTooltip().endsWith ("No reliable events means no forced change."));
}

TEST_F (DeEsserPanel, OpensWithTheParametersAdvancedViewAndDelta)
{
    hostSets (ParameterIds::deesserAdvOpen, 1.0f);
    hostSets (ParameterIds::deesserDelta, 1.0f);
    // This second panel is built after both parameters were set and no messages are pumped
    // afterwards, so its constructor has to read the current values itself.
    DeEsserSection opened (host.tree);
    // The size triggers the layout, which shownLanes depends on because it looks at knob
    // positions.
    opened.setSize (278, 153);
    EXPECT_EQ (shownLanes (opened), "AMOUNT FREQ WIDTH SENS REL");
    EXPECT_TRUE (opened.getAdvChip().getToggleState());
    EXPECT_TRUE (opened.getDeltaChip().getToggleState());
}

TEST_F (DeEsserPanel, AdvChipWritesTheViewAndTheParameterOpensAndClosesIt)
{
    // The section is off by default and ADV is disabled while it is off, so it is switched on
    // first; the clear then drops that write from the log.
    hostSets (ParameterIds::deesserOn, 1.0f);
    MessagePump::runFor (20);
    log.clear();

    // A click writes the open view, in one gesture, and shows five lanes.
    click (panel->getAdvChip());
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "begin deesserAdvOpen", "deesserAdvOpen 1.0000", "end", "advanced true" }));
    EXPECT_TRUE (panel->isAdvancedOpen());
    EXPECT_EQ (shownLanes (*panel), "AMOUNT FREQ WIDTH SENS REL");
    // Starting from 0 also keeps the first knob's centre at least 40 pixels from the left edge.
    // With five lanes the last centre is therefore at 200 or more, and the check after the loop
    // caps it at 258.
    int lastCentre = 0;
    for (auto knob : allKnobs)
    {
        const auto centre = panel->getKnob (knob).getBounds().getCentreX();
        EXPECT_GE (centre - lastCentre, 40) << "lanes side by side";
        EXPECT_EQ (panel->getCaption (knob).getBounds().getCentreX(), centre) << "the caption over its knob";
        lastCentre = centre;
    }
    EXPECT_LE (lastCentre, 278 - 20);

    // Automation back to 0 closes the view and parks the three knobs; the editor hears it once.
    log.clear();
    // A host change appears in the log without "begin" and "end"; a gesture here would mean that
    // the panel had written the value back.
    hostSets (ParameterIds::deesserAdvOpen, 0.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "deesserAdvOpen 0.0000", "advanced false" }));
    EXPECT_FALSE (panel->getAdvChip().getToggleState());
    EXPECT_EQ (shownLanes (*panel), "AMOUNT FREQ");
    for (auto knob : advancedDeEsserKnobs)
        EXPECT_EQ (panel->getKnob (knob).getBounds(), juce::Rectangle<int> (-100, -100, 1, 1));

    // Automation to the state shown does nothing.
    log.clear();
    // The parameter's own notification is still logged, but "advanced false" must not follow, as
    // the view is already closed.
    hostSets (ParameterIds::deesserAdvOpen, 0.0f);
    MessagePump::runFor (20);
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "deesserAdvOpen 0.0000" }));

    // The host opened it, but the panel has not heard yet: the click that opens it writes 1 all the same.
    auto& parameter = host.parameter (ParameterIds::deesserAdvOpen);
    // setValue changes the value without telling listeners, so the chip still shows closed while
    // the parameter is already 1. The click must write what the chip now shows; toggling the
    // parameter's value would write 0.
    parameter.setValue (1.0f);
    log.clear();
    click (panel->getAdvChip());
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "begin deesserAdvOpen", "deesserAdvOpen 1.0000", "end", "advanced true" }));
}

TEST_F (DeEsserPanel, WhileSwitchedOffOnlyAutoWorks)
{
    // The LED switches the section in one gesture.
    panel->onLedClicked();
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "begin deesserOn", "deesserOn 1.0000", "end" }));
    // The second click returns the section to off, the state that the rest of the test needs.
    panel->onLedClicked();
    MessagePump::runFor (20);
    ASSERT_FALSE (panel->isSectionOn());

    panel->updateSectionInteractivityAndLook();
    for (auto knob : allKnobs)
        EXPECT_FALSE (panel->getKnob (knob).isEnabled());
    EXPECT_FALSE (panel->getRoutingSelector().isEnabled());
    EXPECT_FALSE (panel->getAdvChip().isEnabled());
    EXPECT_FALSE (panel->getDeltaChip().isEnabled());
    EXPECT_TRUE (panel->getAutoChip().isEnabled());

    log.clear();
    // AUTO starts listening without writing any parameter, so the section remains off while it is
    // armed.
    click (panel->getAutoChip());
    EXPECT_TRUE (panel->autoArmed());
    EXPECT_EQ (log.entries, (std::vector<juce::String> { "listen started" }));

    // The host switching it on enables them again once its change arrives.
    hostSets (ParameterIds::deesserOn, 1.0f);
    MessagePump::runFor (20);
    for (auto knob : allKnobs)
        EXPECT_TRUE (panel->getKnob (knob).isEnabled());
    EXPECT_TRUE (panel->getAdvChip().isEnabled());
    EXPECT_TRUE (panel->getDeltaChip().isEnabled());
}

TEST_F (DeEsserPanel, TheBandKnobsReportTheBandAroundTheFrequency)
{
    // The rows build on one another, as the panel is not reset between them. The band runs from
    // 0.65 to 1.5 times the frequency: 7000 Hz gives 4550 to 10500 Hz, and 6500 Hz gives 4225 to
    // 9750 Hz. Turning width to 0.4 leaves these edges where they were.
    const struct
    {
        DeEsserKnob knob;
        double value;
        const char* label; // none: no report
        float loHz, hiHz;
    } turns[] = {
        { DeEsserKnob::sensitivity, 0.7, nullptr, 0, 0 },
        { DeEsserKnob::release, 120.0, nullptr, 0, 0 },
        { DeEsserKnob::frequency, 7000.0, "DE-ESS 7 kHz", 4550.0f, 10500.0f },
        { DeEsserKnob::frequency, 6500.0, "DE-ESS 6.5 kHz", 4225.0f, 9750.0f },
        { DeEsserKnob::width, 0.4, "DE-ESS 6.5 kHz", 4225.0f, 9750.0f },
        { DeEsserKnob::amount, 0.36, "DE-ESS 6.5 kHz", 4225.0f, 9750.0f },
    };
    for (const auto& turn : turns)
    {
        log.clear();
        panel->getKnob (turn.knob).setValue (turn.value, juce::sendNotificationSync);
        // (The knob may hear its parameter's value back, rounded, as a second change.)
        ASSERT_EQ (log.events.empty(), turn.label == nullptr) << panel->getCaption (turn.knob).getText();
        // For sensitivity and release both counts must be zero, so they send no overlay state
        // either.
        EXPECT_EQ (log.overlays.size(), log.events.size()) << "the overlay state with every report";
        if (turn.label == nullptr)
            continue;
        // The last report is the one to compare, because an earlier one may predate the rounded
        // value.
        const auto& event = log.events.back();
        EXPECT_EQ (event.kind, ScopeFeed::frequencyBand);
        EXPECT_EQ (event.section, "DE-ESSER");
        EXPECT_EQ (event.label, turn.label);
        EXPECT_NEAR (event.loHz, turn.loHz, 0.01f);
        EXPECT_NEAR (event.hiHz, turn.hiHz, 0.01f);
        EXPECT_NEAR (event.norm, panel->getKnob (DeEsserKnob::amount).getValue(), 1e-6) << "the amount";
    }
}

TEST_F (DeEsserPanel, EveryTickHandsTheEditorTheOverlayState)
{
    hostSets (ParameterIds::deesserFreqHz, 7200.0f);
    hostSets (ParameterIds::deesserWidth, 0.5f);
    MessagePump::runFor (20);
    log.clear();

    for (int i = 0; i < 3; ++i)
        tick();
    // The request itself sends no overlay state; the fourth tick does, which is why only index 3
    // expects listening to be true.
    panel->requestAutoAnalyze();
    tick();

    ASSERT_EQ (log.overlays.size(), 4u) << "also when nothing changed";
    for (size_t i = 0; i < log.overlays.size(); ++i)
    {
        const auto& overlay = log.overlays[i];
        EXPECT_FALSE (overlay.on) << "off by default";
        EXPECT_NEAR (overlay.frequencyHz, 7200.0f, 0.5f);
        EXPECT_NEAR (overlay.width, 0.5f, 1e-4f);
        EXPECT_EQ (overlay.third, 0.0f);
        EXPECT_EQ (overlay.fourth, 0.0f);
        EXPECT_EQ (overlay.listening, i == 3);
    }
    EXPECT_TRUE (UiTick::isRunning (*panel));
    EXPECT_EQ (UiTick::intervalMs (*panel), 33);
}

TEST (DeEsserPanelDelta, FollowsTheProcessorsRuleThatKeepsOneDeltaListen)
{
    const ManualUiClock clock;
    CorvaneAudioProcessor processor;
    GestureCounter gestures (processor);
    // DELTA is disabled while the section is off, so this has to come before the panel is built
    // and its chip clicked.
    processor.parameters.getParameter (ParameterIds::deesserOn)->setValueNotifyingHost (1.0f);
    DeEsserSection panel (processor.parameters);
    auto& delta = *processor.parameters.getParameter (ParameterIds::deesserDelta);

    click (panel.getDeltaChip());
    ASSERT_TRUE (panel.getDeltaChip().getToggleState());
    EXPECT_EQ (delta.getValue(), 1.0f);
    EXPECT_EQ (gestures.begun, 1);

    // The clean audition switched on: the processor switches DELTA off, and the chip follows.
    processor.parameters.getParameter (ParameterIds::cleanAuditionDelta)->setValueNotifyingHost (1.0f);
    // Called by hand, this is where the processor applies its rule: the parameter is 0 straight
    // afterwards, while the chip still needs the message pump to follow.
    processor.timerCallback();
    ASSERT_EQ (delta.getValue(), 0.0f);
    MessagePump::runFor (20);
    EXPECT_FALSE (panel.getDeltaChip().getToggleState());
    EXPECT_FALSE (panel.isDeltaOn());

    // So the next click switches it on again.
    click (panel.getDeltaChip());
    EXPECT_EQ (delta.getValue(), 1.0f);
    EXPECT_TRUE (panel.isDeltaOn());
}
