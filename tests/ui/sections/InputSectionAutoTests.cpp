/*
 * Checks the Input panel's automatic listening pass and how the panel behaves while its section is
 * switched off. A pass is started by the AUTO chip or by startAutoAnalyze, then fed one scripted
 * input per step until autoArmed goes false, so no real audio is needed. What the panel reports
 * and writes lands in the fixture's log, and the tests compare its order. Clicks are posted, so
 * messages are pumped before their effect is read. Enabled states and alphas that depend on the
 * section's switch are read after a painting.
 */
#include <gtest/gtest.h>

#include "ui/auto/AutoListenScript.h"
#include "ui/rig/Painting.h"
#include "ui/sections/InputPanelFixture.h"

namespace
{
using InputFilterShortcuts::Shortcut;
using InputKnob = InputSection::Knob;

/** Steps the panel's pass with the script's ticks until it ends; returns the tick it ended in (-1: it did not). */
template <typename Script>
int stepUntilFinished (InputSection& panel, Script input)
{
    // The bound keeps a pass that does not end from hanging the test.
    for (int tick = 0; tick < 1000; ++tick)
    {
        panel.autoPass().step (input (tick));
        if (! panel.autoArmed())
            return tick;
    }
    // A caller that asserts a result above 0 rejects this and also a pass that ended in its very
    // first tick, which returns 0.
    return -1;
}

// The panel fixture is the first base, so the clock, the panel and the log exist before the
// constructor body uses them. GoogleTest builds a new one for each test.
struct InputAuto : InputPanelFixture,
                   ::testing::Test
{
    InputAuto()
    {
        clock.setNow (AutoListenScript::startSeconds * 1000.0); // the script's ticks start when the pass does
        log.clear();
    }
};
} // namespace

TEST_F (InputAuto, ASecondPressWhileListeningChangesNothing)
{
    auto& chip = panel->getAutoChip();
    EXPECT_FALSE (chip.getClickingTogglesState());
    chip.triggerClick();
    MessagePump::runFor (20);
    ASSERT_TRUE (panel->autoArmed());
    EXPECT_FLOAT_EQ (chip.progress, 0.01f);
    EXPECT_EQ (panel->autoListen().startTime, AutoListenScript::startSeconds);
    EXPECT_EQ (panel->autoListen().requiredVoicedSeconds, 4.4);
    EXPECT_EQ (panel->autoListen().maxSeconds, 10.0);

    panel->autoPass().step (AutoListenScript::speech (0));
    // Half a second passes before the second press, so that a restart would show as a start time
    // 0.5 s later.
    clock.advance (500.0);
    chip.triggerClick();
    MessagePump::runFor (20);
    panel->startAutoAnalyze();

    // Three requests, two clicks and the direct call, leave one start and one scope report.
    EXPECT_EQ (log.hooks, (std::vector<juce::String> { "listen started", "scope 9 AUTO LISTEN" }));
    ASSERT_EQ (log.events.size(), 1u);
    EXPECT_EQ (log.events[0].kind, ScopeFeed::levelOrAutoText);
    EXPECT_FLOAT_EQ (log.events[0].norm, 0.35f);
    EXPECT_EQ (panel->autoListen().startTime, AutoListenScript::startSeconds) << "not restarted";
    EXPECT_EQ (panel->listenStats().voicedFrames, 1);
    EXPECT_FALSE (chip.getToggleState());
}

TEST_F (InputAuto, APassSteppedToItsEndClearsTheChipAndTellsTheEditor)
{
    // Heard enough voice: with no decision set, nothing is written, and the panel refreshes before the editor hears.
    panel->startAutoAnalyze();
    // Drops the reports of the start, so the list below holds only what the end of the pass adds.
    log.clear();
    ASSERT_GT (stepUntilFinished (*panel, AutoListenScript::speech), 0);
    EXPECT_EQ (panel->getAutoChip().progress, 0.0f);
    EXPECT_FALSE (UiTick::isRunning (panel->getAutoChip()));
    EXPECT_EQ (log.hooks, (std::vector<juce::String> { "scope 9 AUTO INPUT", "filters", "listen finished true" }));
    EXPECT_TRUE (log.writes.empty());

    // Heard too little: the Input pass says so only to the editor.
    panel->startAutoAnalyze();
    log.clear();
    ASSERT_GT (stepUntilFinished (*panel, AutoListenScript::silence), 0);
    EXPECT_EQ (panel->getAutoChip().progress, 0.0f);
    EXPECT_EQ (log.hooks, (std::vector<juce::String> { "listen finished false" }));
}

TEST_F (InputAuto, AnAcceptedPassWritesThroughItsDecisionAndTheLightsFollowBeforeTheEditorHears)
{
    // The decision writes through the panel's own setters, and the number it returns becomes the
    // norm of the AUTO INPUT report, 0.25 here.
    panel->decideAutoResult = [this] (const AutoPassStats&)
    {
        panel->setBoolParam (ParameterIds::inputHpfEnable, true);
        panel->setFloatParam (ParameterIds::inputGainDb, -6.0f);
        return 0.25f;
    };
    panel->startAutoAnalyze();
    log.clear();
    stepUntilFinished (*panel, AutoListenScript::speech);

    EXPECT_EQ (log.writes, (std::vector<juce::String> { "inputHpfEnable 1", "inputGainDb -6" }));
    ASSERT_FALSE (log.events.empty());
    EXPECT_EQ (log.events.back().label, "AUTO INPUT");
    EXPECT_FLOAT_EQ (log.events.back().norm, 0.25f);
    EXPECT_EQ (litChip(), "LOWCUT") << "lit before any posted reaction ran";
    EXPECT_EQ (log.hooks.back(), "listen finished true");
}

TEST_F (InputAuto, SwitchedOffOnlyTheAutoChipStaysUsable)
{
    hostSets (ParameterIds::inputEnabled, 0.0f);
    Painting::of (*panel); // the section's look is applied as it paints
    log.clear();

    EXPECT_TRUE (panel->getAutoChip().isEnabled());
    for (const auto shortcut : InputFilterShortcuts::all)
        EXPECT_FALSE (panel->getShortcutChip (shortcut).isEnabled()) << InputFilterShortcuts::nameOf (shortcut);
    for (const auto knob : { InputKnob::gain, InputKnob::highPass, InputKnob::lowPass })
    {
        EXPECT_FALSE (panel->getKnob (knob).isEnabled());
        EXPECT_TRUE (panel->getCaption (knob).isEnabled());
    }

    // Both clicks are posted and delivered by the same pump. JUCE ignores a posted click on a
    // button that is disabled by then, so only AUTO acts.
    panel->getAutoChip().triggerClick();
    panel->getShortcutChip (Shortcut::phone).triggerClick();
    MessagePump::runFor (20);
    EXPECT_TRUE (panel->autoArmed());
    EXPECT_EQ (log.hooks.front(), "listen started");
    EXPECT_TRUE (log.writes.empty()) << "PHONE does nothing while the section is off";
}

TEST_F (InputAuto, SwitchingTheSectionOffAndOnKeepsAnOffFiltersDimming)
{
    ASSERT_LT (plain (ParameterIds::inputHpfEnable), 0.5f);
    // One filter off and one on, so that the dimming of an off filter can be told from the look of
    // the whole section.
    hostSetsFilters (false, 80.0f, true, 8000.0f);
    const auto expectLook = [this] (const char* when)
    {
        EXPECT_FLOAT_EQ (panel->getKnob (InputKnob::highPass).getAlpha(), InputSection::dimmedAlpha) << when;
        EXPECT_FLOAT_EQ (panel->getCaption (InputKnob::highPass).getAlpha(), InputSection::dimmedAlpha) << when;
        EXPECT_EQ (panel->getKnob (InputKnob::lowPass).getAlpha(), 1.0f) << when;
    };
    Painting::of (*panel);
    expectLook ("on");

    hostSets (ParameterIds::inputEnabled, 0.0f);
    Painting::of (*panel);
    expectLook ("off");
    // JUCE keeps a component's alpha in steps of 1/255, about 0.0039, so a tolerance of 0.002
    // accepts only the nearest step.
    EXPECT_NEAR (panel->getCaption (InputKnob::gain).getAlpha(), 214.0f / 255.0f, 0.002f) << "the other captions grey";

    hostSets (ParameterIds::inputEnabled, 1.0f);
    Painting::of (*panel);
    expectLook ("on again");
    EXPECT_EQ (panel->getCaption (InputKnob::gain).getAlpha(), 1.0f);
}

TEST_F (InputAuto, TheLedSwitchesTheSectionInOneGesture)
{
    ASSERT_EQ (plain (ParameterIds::inputEnabled), 1.0f);
    panel->onLedClicked();
    EXPECT_EQ (plain (ParameterIds::inputEnabled), 0.0f);
    panel->onLedClicked();
    EXPECT_EQ (plain (ParameterIds::inputEnabled), 1.0f);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    EXPECT_EQ (log.writes, (std::vector<juce::String> { "inputEnabled 0", "inputEnabled 1" }));
}
