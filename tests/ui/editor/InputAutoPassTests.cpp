/*
 * Checks the input panel's AUTO pass from its start on the panel to the values it writes. The pass
 * installs itself on the panel's hooks; the panel is then started and stepped with scripted speech
 * or silence until it is no longer armed. Accepted speech sets the gain and the filters and
 * reports to the scope, while too little voice leaves the parameters alone. The master record
 * decides whether the outcome is spoken or only stored in its flag.
 */
#include "editor/InputAutoPass.h"

#include "editor/MasterAutoRecord.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/editor/AutoPassSpeechLog.h"
#include "ui/sections/InputPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Script = AutoListenScript;

juce::String inputTip() { return juce::String ("tip ") + InputAutoPass::startTipText; }
juce::String inputSuccess() { return juce::String ("bubble 5000 ") + InputAutoPass::successText; }
juce::String inputFailure() { return juce::String ("bubble 5600 ") + InputAutoPass::failureText; }

// Both logs are emptied after the pass is installed, so a count of zero gestures really means that
// the pass touched nothing.
struct InputAutoPassHooks : InputPanelFixture,
                            ::testing::Test
{
    MasterAutoRecord master;
    AutoPassSpeechLog speech;
    InputAutoPass pass { *panel, host.tree, master, speech.side() };

    InputAutoPassHooks()
    {
        clock.setNow (Script::startSeconds * 1000.0); // the script's ticks start when the pass does
        pass.install();
        log.clear();
        gestures.clear();
    }

    /** Starts the pass and steps it with the script until it ends; returns the tick it ended in. */
    template <typename Input>
    int run (Input input)
    {
        // Starts and steps through the panel, not through the pass member, so the hooks set by
        // install() are tested as well. Ticks count from 0, and -1 means that the pass was still
        // armed after 1000 of them.
        panel->startAutoAnalyze();
        for (int tick = 0; tick < 1000; ++tick)
        {
            panel->autoPass().step (input (tick));
            if (! panel->autoArmed())
                return tick;
        }
        return -1;
    }

    int gesturesOn (const char* id) { return gestures.begunByIndex[host.parameter (id).getParameterIndex()]; }
};
} // namespace

TEST_F (InputAutoPassHooks, AnAcceptedPassSetsTheGainAndTheSafeFiltersEachInOneGesture)
{
    // Every starting value differs from the wanted one: input off, low cut off at 120 Hz, high cut
    // on at 12 kHz. Each of the six parameters therefore needs a write, and one gesture apiece can
    // be expected.
    hostSets (ParameterIds::inputEnabled, 0.0f);
    hostSetsFilters (false, 120.0f, true, 12000.0f);
    ASSERT_EQ (litChip(), "none");
    gestures.clear();
    log.clear();

    ASSERT_GT (run (Script::speech), 0);

    // Speech at -19 and -22 dB (mean -20.5, spread 1.5) asks for -18 - (-20.5 + 1.5) = 1 dB.
    EXPECT_FLOAT_EQ (plain (ParameterIds::inputGainDb), 1.0f);
    EXPECT_EQ (plain (ParameterIds::inputEnabled), 1.0f);
    EXPECT_EQ (plain (ParameterIds::inputHpfEnable), 1.0f);
    EXPECT_NEAR (plain (ParameterIds::inputHpfHz), 80.0f, 0.01f);
    EXPECT_EQ (plain (ParameterIds::inputLpfEnable), 0.0f);
    EXPECT_NEAR (plain (ParameterIds::inputLpfHz), 20000.0f, 0.5f);
    for (const auto* id : { ParameterIds::inputEnabled, ParameterIds::inputGainDb, ParameterIds::inputHpfEnable, ParameterIds::inputHpfHz,
                            ParameterIds::inputLpfEnable, ParameterIds::inputLpfHz })
        EXPECT_EQ (gesturesOn (id), 1) << id;
    EXPECT_EQ (litChip(), "LOWCUT");

    const auto result = std::find_if (log.events.begin(), log.events.end(), [] (const auto& event)
                                      { return event.label == "AUTO INPUT"; });
    ASSERT_NE (result, log.events.end());
    EXPECT_EQ (result->kind, ScopeFeed::levelOrAutoText);
    // 1 dB on a 24 dB span that begins at -12 dB: (1 + 12) / 24 = 13/24, a little above the
    // middle.
    EXPECT_FLOAT_EQ (result->norm, 13.0f / 24.0f);
    const auto reported = std::find (log.hooks.begin(), log.hooks.end(), "scope 9 AUTO INPUT");
    // Compares everything logged after the report, so the filter refresh must come after it and be
    // the last and only hook to do so.
    EXPECT_EQ (std::vector<juce::String> (reported + 1, log.hooks.end()), std::vector<juce::String> { "filters" })
        << "the scope's EQ view is refreshed after the report";
    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", inputTip(), inputSuccess() }));
}

TEST_F (InputAutoPassHooks, AGainWithin0_6DecibelsIsLeftAloneWithoutAGesture)
{
    // The speech asks for 1 dB; 1.4 dB is 0.4 dB away and so within the 0.6 dB that is left alone.
    // The filters and the input switch already have their final values.
    hostSets (ParameterIds::inputGainDb, 1.4f);
    hostSetsFilters (true, 80.0f, false, 20000.0f);
    hostSets (ParameterIds::inputEnabled, 1.0f);
    gestures.clear();

    run (Script::speech);

    EXPECT_NEAR (plain (ParameterIds::inputGainDb), 1.4f, 0.001f);
    EXPECT_EQ (gestures.begun, 0) << "every value already in place";
    EXPECT_EQ (speech.said.back(), inputSuccess());
}

TEST_F (InputAutoPassHooks, APassThatHeardTooLittleChangesNothingAndSaysSo)
{
    // 250 ticks of 33 ms are 8.25 s: with no voice to count, the pass listens for a long time
    // before it gives up. The -1 of a pass that never ends fails here too.
    EXPECT_GT (run (Script::silence), 250);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_TRUE (log.writes.empty());
    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", inputTip(), inputFailure() }));
}

TEST_F (InputAutoPassHooks, MasterAutoHearsTheResultInItsDoneFlagAndNothingIsSaid)
{
    run (Script::silence);
    EXPECT_FALSE (master.masterInputDone) << "the flag is Master AUTO's alone";
    master.masterInputDone = true;
    run (Script::speech);
    EXPECT_TRUE (master.masterInputDone) << "outside a run the flag is left as it was";
    speech.said.clear();

    master.masterAutoActive = true;
    run (Script::silence);
    // The flag was still true from the runs before, so the rejected pass must have cleared it.
    EXPECT_FALSE (master.masterInputDone);
    run (Script::speech);
    EXPECT_TRUE (master.masterInputDone);
    // One entry for each of the two starts; the tip, the success text and the failure text are all
    // absent.
    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", "input spectrum" }));
}

TEST_F (InputAutoPassHooks, TheStartTipIsShownOnceAndNeverWhileMasterAutoRuns)
{
    // The run under Master AUTO comes first to show that it does not use up the tip: the second
    // run still says it, and the third no longer does.
    master.masterAutoActive = true;
    run (Script::speech);
    master.masterAutoActive = false;
    run (Script::speech);
    run (Script::speech);
    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", "input spectrum", inputTip(), inputSuccess(), "input spectrum", inputSuccess() }));
}

TEST_F (InputAutoPassHooks, EachShortcutChipHasItsLineAndOtherTextsNone)
{
    panel->getShortcutChip (InputFilterShortcuts::Shortcut::phone).triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the chip's line
    // can be in the log. The calls below go straight to the hook and need no pumping.
    MessagePump::runFor (20);
    panel->onShortcutChosen ("FLAT");
    panel->onShortcutChosen ("LOWCUT");
    // Chip names are matched exactly: lower case and an empty name say nothing, so five choices
    // give three lines.
    panel->onShortcutChosen ("lowcut");
    panel->onShortcutChosen ("");
    EXPECT_EQ (speech.said,
               (std::vector<juce::String> {
                   "line PHONE narrows the band for comms, lo-fi voice, or fitting a vocal behind a dense mix.",
                   "line Input filters are flat. Good when the recording is already clean or you want the full bandwidth through the chain.",
                   "line LOWCUT removes sub rumble before the chain. A solid first move for close vocal mics." }));
}
