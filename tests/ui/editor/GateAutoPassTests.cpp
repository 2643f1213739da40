/*
 * Feeds the Gate's AUTO pass with scripted voice and silence, one step a tick, and checks what it
 * writes, shows and says. A pass starts from the chip or from start(), listens until it has enough
 * voice or runs out of time, and then either sets the gate or reports failure. The master record
 * is shared with the pass: while it says Master AUTO is active, the bubble stays silent and the
 * outcome goes into the record's flag.
 */
#include "editor/GateAutoPass.h"

#include "editor/GateAutoDecision.h"
#include "editor/MasterAutoRecord.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/editor/AutoPassSpeechLog.h"
#include "ui/sections/CleanPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Script = AutoListenScript;

juce::String gateListening() { return juce::String ("bubble 5600 ") + GateAutoPass::listeningText; }
juce::String gateSuccess() { return juce::String ("bubble 5600 ") + GateAutoPass::successText; }
juce::String gateFailure() { return juce::String ("bubble 5600 ") + GateAutoPass::failureText; }

// Speech for the first `voicedTicks` ticks, silence after.
auto gateSpeechFor (int voicedTicks)
{
    return [voicedTicks] (int tick)
    { return tick < voicedTicks ? Script::speech (tick) : Script::silence (tick); };
}

// The pass is built on the panel, the host tree, the record and the speech log, so it has to be
// declared after them; being later, it is also destroyed first.
struct GateAutoPassRun : CleanPanelFixture,
                         ::testing::Test
{
    MasterAutoRecord master;
    AutoPassSpeechLog speech;
    GateAutoPass pass { *panel, host.tree, master, speech.bubble() };

    GateAutoPassRun()
    {
        clock.setNow (Script::startSeconds * 1000.0); // the script's ticks start when the pass does
        pass.install();
        // Whatever building and installing recorded is dropped, so tests count only what the pass
        // itself causes.
        events.clear();
        gestures.clear();
    }

    ChipButton& chip() { return panel->getGateAutoChip(); }

    /** Steps the running pass to its end, noting the chip's progress each tick; returns the ticks it took. */
    template <typename Input>
    int finish (Input input)
    {
        // The limit of 1000 ticks keeps a pass that never ends from hanging the test. Progress is
        // noted after the step, so the last entry shows the chip once the pass is over.
        int tick = 0;
        for (; tick < 1000 && pass.isListening(); ++tick)
        {
            pass.step (input (tick));
            progress.push_back (chip().progress);
        }
        return tick;
    }

    template <typename Input>
    int run (Input input)
    {
        pass.start();
        return finish (input);
    }

    // Grows over all runs within one test; run() does not empty it.
    std::vector<float> progress;
};
} // namespace

TEST_F (GateAutoPassRun, TheChipStartsThePassWhichSwitchesTheGateOnEvenWhenItIsOn)
{
    hostSetsAndPump (ParameterIds::cleanGateAuto, 1.0f);
    gestures.clear();

    // The chip is set to unlit without a callback, so the click begins from an unlit chip although
    // the parameter is on.
    chip().setToggleState (false, juce::dontSendNotification);
    SectionPanel::click (chip()); // as the user clicks it

    ASSERT_TRUE (pass.isListening());
    EXPECT_EQ (gesturesOn (ParameterIds::cleanOn), 1) << "already on, written again";
    EXPECT_EQ (gesturesOn (ParameterIds::cleanGateAuto), 1);
    EXPECT_TRUE (panel->isGateAutoListening());
    EXPECT_FLOAT_EQ (chip().progress, 0.01f);
    EXPECT_EQ (pass.driver().window().requiredVoicedSeconds, 4.5);
    EXPECT_EQ (pass.driver().window().maxSeconds, 10.0);
    EXPECT_EQ (speech.said, std::vector<juce::String> { gateListening() });
}

TEST_F (GateAutoPassRun, AStartWhileListeningChangesNothingAndSaysNothing)
{
    pass.start();
    pass.step (Script::speech (0));
    gestures.clear();
    speech.said.clear();
    // The clock moves on so that a restart would show up as a different start time.
    clock.advance (500.0);

    pass.start();
    SectionPanel::click (chip());

    EXPECT_EQ (gestures.begun, 0);
    EXPECT_TRUE (speech.said.empty());
    EXPECT_EQ (pass.driver().window().startTime, Script::startSeconds) << "not restarted";
    EXPECT_EQ (pass.driver().stats().voicedFrames, 1);
    // The single stepped frame must still be in the histogram; a restart that cleared the levels
    // would lose it.
    EXPECT_EQ (pass.levels().voiced[(size_t) GateLevelHistograms::binOf (-19.0f)], 1);
}

TEST_F (GateAutoPassRun, AnAcceptedPassSetsTheGateAndShowsItsProgressOnTheChip)
{
    const int ticks = run (Script::speech);

    // 4.5 s of counted voice at 33 ms a tick, the first tick counting nothing.
    EXPECT_EQ (ticks, 138);
    ASSERT_GE (progress.size(), 3u);
    EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end() - 1));
    // The entry before the last belongs to 136 counted ticks, 4.488 s, just short of 4.5 s. One
    // more makes 4.521 s and ends the pass, whereupon the chip falls back to 0; that is why the
    // sorted range leaves the last entry out.
    EXPECT_NEAR (progress[progress.size() - 2], 0.033f * 136 / 4.5f, 0.001f);
    EXPECT_FLOAT_EQ (progress.back(), 0.0f);
    EXPECT_FALSE (panel->isGateAutoListening());

    // Voice at -22 and -19 dB puts every candidate above -38 dB: the threshold is -38 dB.
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 32.0f / 45.0f, 0.0001f);
    EXPECT_NEAR (plain (ParameterIds::cleanGateAttackMs), 2.0f, 0.001f);
    EXPECT_NEAR (plain (ParameterIds::cleanGateReleaseMs), 220.0f, 0.01f);
    EXPECT_EQ (plain (ParameterIds::cleanOn), 1.0f);
    EXPECT_EQ (plain (ParameterIds::cleanGateAuto), 1.0f);
    for (const auto& label : labels())
        EXPECT_FALSE (label.startsWith ("AUTO")) << "the Gate pass sends the scope nothing: " << label;
    EXPECT_EQ (speech.said, (std::vector<juce::String> { gateListening(), gateSuccess() }));
}

TEST_F (GateAutoPassRun, ACurrentThresholdNearTheDecisionIsKeptWithoutAWrite)
{
    hostSetsAndPump (ParameterIds::cleanGateAmount, 0.7f); // -38.5 dB, within 2.5 dB of -38
    run (Script::speech);
    EXPECT_EQ (gesturesOn (ParameterIds::cleanGateAmount), 0);
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 0.7f, 0.0001f);

    // 9.5 dB away is outside the 2.5 dB, so this one is written, but the threshold moves only 7.5
    // dB of the way: -40 dB is 30/45.
    hostSetsAndPump (ParameterIds::cleanGateAmount, 0.5f); // -47.5 dB: blended with -38 to -40 dB
    run (Script::speech);
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 30.0f / 45.0f, 0.0001f);
}

TEST_F (GateAutoPassRun, ThirtyOneCountedFramesAreTooFew)
{
    // 13 voiced ticks and the 0.6 s hang-over after them: 31 counted frames, against the 32 the Gate needs.
    hostSetsAndPump (ParameterIds::cleanGateAmount, 0.3f);
    run (gateSpeechFor (13));
    // At 33 ms a tick 18 whole ticks fit into 0.6 s, and 13 + 18 = 31. With 14 voiced ticks below
    // it is 32, which is just enough.
    ASSERT_EQ (pass.driver().stats().countedFrames, 31);
    EXPECT_EQ (gestures.begun, 2) << "only the start's two switches";
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 0.3f, 0.0001f);
    EXPECT_EQ (speech.said, (std::vector<juce::String> { gateListening(), gateFailure() }));

    speech.said.clear();
    run (gateSpeechFor (14));
    ASSERT_EQ (pass.driver().stats().countedFrames, 32);
    EXPECT_EQ (speech.said.back(), gateSuccess());
}

TEST_F (GateAutoPassRun, UnderMasterAutoTheGateIsDoneEitherWayAndARejectionLeavesItManual)
{
    master.masterAutoActive = true;
    run (Script::silence);
    // The flag means finished, not successful: it is set after silence too, so the outcome has to
    // be read from the gate's AUTO switch.
    EXPECT_TRUE (master.masterGateDone);
    EXPECT_EQ (plain (ParameterIds::cleanGateAuto), 0.0f);
    EXPECT_EQ (gesturesOn (ParameterIds::cleanGateAuto), 2) << "on at the start, off at the end";
    EXPECT_NEAR (plain (ParameterIds::cleanGateAmount), 0.0f, 0.0001f);

    // Reset by hand so that the second run has to set the flag itself.
    master.masterGateDone = false;
    run (Script::speech);
    EXPECT_TRUE (master.masterGateDone);
    EXPECT_EQ (plain (ParameterIds::cleanGateAuto), 1.0f);
    EXPECT_TRUE (speech.said.empty());
}
