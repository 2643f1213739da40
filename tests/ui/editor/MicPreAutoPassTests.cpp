/*
 * Runs the mic preamp's AUTO pass on scripted speech or silence and checks the parameters, the
 * scope events and the spoken texts it leaves behind. The pass is installed on the panel's hooks,
 * started by the panel and stepped until the panel is no longer armed. As long as the master
 * record marks Master AUTO as active, the result goes into the record's mic pre flag and is not
 * spoken.
 */
#include "editor/MicPreAutoPass.h"

#include "editor/MasterAutoRecord.h"
#include "editor/MicPreAutoDecision.h"
#include "parameters/ParameterIds.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/editor/AutoPassSpeechLog.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/SectionPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Script = AutoListenScript;

struct MicPreAutoPassHooks : SectionPanelFixture<MicPreSection>,
                             ::testing::Test
{
    MasterAutoRecord master;
    AutoPassSpeechLog speech;
    MicPreAutoPass pass { *panel, host.tree, master, speech.side() };

    MicPreAutoPassHooks()
    {
        clock.setNow (Script::startSeconds * 1000.0); // the script's ticks start when the pass does
        pass.install();
        // Only the events are emptied here; a test that counts gestures has to clear them itself.
        events.clear();
    }

    template <typename Input>
    void run (Input input)
    {
        panel->startAutoAnalyze();
        // At most 1000 steps, so a pass that never ends shows up in the checks that follow and
        // does not hang the test.
        for (int tick = 0; tick < 1000 && panel->autoArmed(); ++tick)
            panel->autoPass().step (input (tick));
    }
};
} // namespace

TEST_F (MicPreAutoPassHooks, AnAcceptedPassSetsThePreampAndShowsItOnTheScope)
{
    // The preamp has to be off at first, or finding it on afterwards would prove nothing.
    ASSERT_EQ (plain (ParameterIds::micPreOn), 0.0f);
    run (Script::speech);

    // Steady speech with a 10 dB crest and peaks well under -10 dB: a tube on its full band, drive 0.0936 to 0.10
    // and mix 0.485 to 0.48.
    EXPECT_EQ (plain (ParameterIds::micPreOn), 1.0f);
    EXPECT_EQ (plain (ParameterIds::micPreType), (float) MicPreAutoDecision::tube);
    EXPECT_EQ (plain (ParameterIds::micPreMode), (float) MicPreAutoDecision::full);
    EXPECT_NEAR (plain (ParameterIds::micPreDrive), 0.10f, 0.0005f);
    EXPECT_NEAR (plain (ParameterIds::micPreMix), 0.48f, 0.0005f);

    const auto result = std::find_if (events.begin(), events.end(), [] (const auto& event)
                                      { return event.label == "AUTO MIC PRE"; });
    ASSERT_NE (result, events.end());
    EXPECT_EQ (result->kind, ScopeFeed::micPreAndTape);
    // The scope gets drive times mix: 0.10 x 0.48 = 0.048.
    EXPECT_NEAR (result->norm, 0.10f * 0.48f, 0.0001f);
    ASSERT_EQ (result + 2, events.end()) << "the panel's focus overlay follows the result";
    EXPECT_EQ (events.back().label, "MIC PRE: Tube / HARMONICS: Full");

    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", juce::String ("tip ") + MicPreAutoPass::startTipText,
                                                         juce::String ("bubble 5200 ") + MicPreAutoPass::successText }));
}

TEST_F (MicPreAutoPassHooks, APassThatHeardTooLittleChangesNothingAndSaysSo)
{
    gestures.clear();
    // Silence leaves the parameters alone, but the scope is still told: the last label asks for
    // voice.
    run (Script::silence);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (labels().back(), "AUTO NEEDS VOICE");
    EXPECT_EQ (speech.said.back(), juce::String ("bubble 5600 ") + MicPreAutoPass::failureText);
}

TEST_F (MicPreAutoPassHooks, MasterAutoHearsTheResultInTheMicPreFlag)
{
    master.masterAutoActive = true;
    run (Script::speech);
    EXPECT_TRUE (master.masterMicPreDone);
    // The pass reports in its own flag only; the Input stage's flag must stay untouched.
    EXPECT_FALSE (master.masterInputDone);
    run (Script::silence);
    // True after the first run, so the rejected second pass must have cleared it.
    EXPECT_FALSE (master.masterMicPreDone);
    EXPECT_EQ (speech.said, (std::vector<juce::String> { "input spectrum", "input spectrum" }));
}
