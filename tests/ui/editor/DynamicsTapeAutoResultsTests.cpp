/*
 * Checks how what a listening pass heard becomes parameter writes for the Dynamics and Tape
 * panels. The first four tests hand fixed voice statistics straight to writeDynamics or writeTape
 * with a ParameterGestureWriter, then read the parameter values and the recorded gestures back
 * from the panel fixture. The last two step real passes with scripted speech: one checks what a
 * finished pass reports and in which order, the other how the two panels weight the same frames.
 * Each test builds its own fixtures, so nothing carries over between them.
 */
#include "editor/DynamicsTapeAutoResults.h"
#include "parameters/ParameterIds.h"
#include "ui/auto/AutoListenScript.h"
#include "ui/auto/DynamicsAutoDecision.h"
#include "ui/auto/VoicedStatistics.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/sections/TapePanelFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace Id = ParameterIds;
using Script = AutoListenScript;

// -24 dB mean level, peaks 12 dB above it, 80 % of the counted time voiced: Studio push, Peak first, 8:1.
// Fields: mean level and its spread, mean peak and its spread, largest peak, mean and largest crest, voiced and
// counted frames.
const VoicedStatistics moderateVoice { -24.0f, 4.0f, -12.0f, 2.0f, -7.0f, 12.0f, 16.0f, 100, 125 };
// A quiet, soft voice with low peaks: 15 ips.
const VoicedStatistics quietSoftVoice { -40.0f, 3.5f, -22.0f, 2.0f, -18.0f, 8.0f, 12.0f, 100, 125 };

// Settings none of which the moderate voice's decision keeps.
const SectionPanelFixture<DynamicsSection>::Values dynamicsFarFromTheDecision {
    { Id::dynamicsOn, 0.0f },
    { Id::dynAutoGain, 0.0f },
    { Id::dynStyle, 0.0f },
    { Id::dynPeakFirst, 0.0f },
    { Id::peak, 0.0f },
    { Id::peakRatio, 20.0f },
    { Id::peakAttackMs, 0.8f },
    { Id::peakReleaseMs, 1100.0f },
    { Id::level, 0.0f },
    { Id::levelRatio, 5.0f },
    { Id::levelAttackMs, 80.0f },
    { Id::levelReleaseMs, 6000.0f },
    { Id::dynMix, 0.0f }
};

// The ids stand in the order in which the gestures must come, and they are the same thirteen as in
// the starting values above. A parameter added to the decision needs an entry in both lists: here
// for its place in the order, above so that it starts away from the decided value.
const char* const dynamicsOrder[] = { Id::dynamicsOn, Id::dynAutoGain, Id::dynStyle, Id::dynPeakFirst, Id::peak, Id::peakRatio, Id::peakAttackMs, Id::peakReleaseMs, Id::level, Id::levelRatio, Id::levelAttackMs, Id::levelReleaseMs, Id::dynMix };

// Turns the recorded parameter indices into ids, keeping their order and any repeats, so a
// parameter written twice makes the comparison with an expected list fail. The cast expects every
// recorded parameter to be one that has an id.
template <typename Panel>
std::vector<juce::String> gestureIds (SectionPanelFixture<Panel>& f)
{
    std::vector<juce::String> ids;
    for (const auto index : f.gestures.gestureOrder)
        ids.push_back (dynamic_cast<juce::AudioProcessorParameterWithID*> (f.host.getParameters()[index])->paramID);
    return ids;
}

/** Steps the panel's pass with the script's ticks until it ends; returns the tick it ended in (-1: it did not). */
template <typename Script>
int stepUntilFinished (ListeningSection& panel, Script input)
{
    // The pass is asked after each step, so the value returned is the tick whose input ended it,
    // and 0 is a valid answer. The limit of 1000 ticks turns a pass that never ends into a failed
    // check in the caller instead of a hanging test. Within this template, Script is the type of
    // the callable and hides the file's alias of that name.
    for (int tick = 0; tick < 1000; ++tick)
    {
        panel.autoPass().step (input (tick));
        if (! panel.autoArmed())
            return tick;
    }
    return -1;
}
} // namespace

TEST (DynamicsAutoResult, WritesItsThirteenParametersInOrderOneGestureEach)
{
    SectionPanelFixture<DynamicsSection> f (dynamicsFarFromTheDecision);
    ParameterGestureWriter writer (f.host.tree);
    const auto stats = moderateVoice.stats();
    // The seven numbers repeat the fixture's starting levels, attack and release times and mix, so
    // the expected decision is made from the same settings the panel holds. Change them together
    // with the starting values above.
    const auto decided = DynamicsAutoDecision::decide (HeardVoice::from (stats), { 0.0f, 0.0f, 0.8f, 1100.0f, 80.0f, 6000.0f, 0.0f });

    const float amount = DynamicsTapeAutoResults::writeDynamics (*f.panel, writer, stats);

    EXPECT_EQ (gestureIds (f), std::vector<juce::String> (std::begin (dynamicsOrder), std::end (dynamicsOrder)));
    // Equal counts of begun and ended gestures show that none is left open at the host.
    EXPECT_EQ (f.gestures.begun, 13);
    EXPECT_EQ (f.gestures.ended, 13);
    EXPECT_FLOAT_EQ (amount, decided.amount());

    EXPECT_EQ (f.plain (Id::dynamicsOn), 1.0f);
    EXPECT_EQ (f.plain (Id::dynAutoGain), 1.0f);
    EXPECT_EQ (f.plain (Id::dynStyle), (float) DynamicsAutoDecision::InputPush::studio);
    EXPECT_EQ (f.plain (Id::dynPeakFirst), 1.0f);
    struct Written
    {
        const char* id;
        float decided, tolerance; // within half the parameter's own step
    };
    // The loop compares what was written with a second call of the same decision, so it checks the
    // writing and not the decision itself.
    for (const auto& w : { Written { Id::peak, decided.peak, 1e-4f }, Written { Id::peakRatio, decided.peakRatio, 0.05f },
                           Written { Id::peakAttackMs, decided.peakAttackMs, 0.005f }, Written { Id::peakReleaseMs, decided.peakReleaseMs, 0.5f },
                           Written { Id::level, decided.level, 1e-4f }, Written { Id::levelRatio, decided.levelRatio, 0.05f },
                           Written { Id::levelAttackMs, decided.levelAttackMs, 0.05f }, Written { Id::levelReleaseMs, decided.levelReleaseMs, 0.5f },
                           Written { Id::dynMix, decided.mix, 1e-4f } })
        EXPECT_NEAR (f.plain (w.id), w.decided, w.tolerance) << w.id;
    // These two literals tie the decision down: they fail if decide() changes, even when the panel
    // faithfully writes its new result.
    EXPECT_FLOAT_EQ (f.plain (Id::peakRatio), 8.0f);
    EXPECT_NEAR (f.plain (Id::peakAttackMs), 0.08f, 1e-5f);
}

TEST (DynamicsAutoResult, WhatAlreadyStandsIsNotWrittenAgain)
{
    // The decision for this voice: Auto Gain on, a level release of 2050 ms.
    SectionPanelFixture<DynamicsSection> f ({ { Id::dynAutoGain, 1.0f }, { Id::levelReleaseMs, 2095.0f } });
    ParameterGestureWriter writer (f.host.tree);
    DynamicsTapeAutoResults::writeDynamics (*f.panel, writer, moderateVoice.stats());

    // The fixture starts Auto Gain at the decided value, and its release of 2095 ms lies 45 ms
    // from the decided 2050 ms. Neither may cost the host a gesture.
    EXPECT_EQ (f.gesturesOn (Id::dynAutoGain), 0);
    EXPECT_EQ (f.gesturesOn (Id::levelReleaseMs), 0) << "a release within 60 ms of the decision stays";
    EXPECT_FLOAT_EQ (f.plain (Id::levelReleaseMs), 2095.0f);
    // This one gesture shows that the write did run, so the zeros above do not come from a call
    // that did nothing.
    EXPECT_EQ (f.gesturesOn (Id::dynamicsOn), 1);
}

TEST (TapeAutoResult, WritesSpeedColourAndMotionInOrderAndNeverPushBiasOrBump)
{
    SectionPanelFixture<TapeSection> f ({ { Id::tapeOn, 0.0f }, { Id::tapeMode, 0.0f }, { Id::tapeSat, 0.5f }, { Id::tapeTone, -0.5f }, { Id::tapeWow, 0.05f }, { Id::tapeVibe, 0.04f }, { Id::tapePush, 6.0f }, { Id::tapeBias, 0.3f }, { Id::tapeBump, 1.2f } });
    ParameterGestureWriter writer (f.host.tree);

    const float amount = DynamicsTapeAutoResults::writeTape (*f.panel, writer, quietSoftVoice.stats());

    EXPECT_EQ (gestureIds (f), (std::vector<juce::String> { Id::tapeOn, Id::tapeMode, Id::tapeSat, Id::tapeTone, Id::tapeWow, Id::tapeVibe }));
    EXPECT_EQ (f.plain (Id::tapeOn), 1.0f);
    EXPECT_EQ (f.plain (Id::tapeMode), 1.0f) << "15 ips";
    EXPECT_NEAR (f.plain (Id::tapeSat), 0.09f, 1e-5f);
    EXPECT_NEAR (f.plain (Id::tapeTone), 0.03f, 1e-5f);
    EXPECT_NEAR (f.plain (Id::tapeWow), 0.002f, 1e-6f);
    EXPECT_NEAR (f.plain (Id::tapeVibe), 0.001f, 1e-6f);
    EXPECT_NEAR (amount, 0.09f, 1e-6f);

    // The exact id list above already rules out a gesture on these three. Reading their values
    // back also rules out a change made without one.
    EXPECT_FLOAT_EQ (f.plain (Id::tapePush), 6.0f);
    EXPECT_NEAR (f.plain (Id::tapeBias), 0.3f, 1e-6f);
    EXPECT_NEAR (f.plain (Id::tapeBump), 1.2f, 1e-6f);
}

TEST (TapeAutoResult, ATapeAlreadyOnAtTheDecidedSpeedIsLeftAsItIs)
{
    SectionPanelFixture<TapeSection> f ({ { Id::tapeOn, 1.0f }, { Id::tapeMode, 2.0f } });
    ParameterGestureWriter writer (f.host.tree);
    auto louder = quietSoftVoice;
    // Only the mean level differs from the quiet voice: at -40 dB the decided mode is 1, at -30 dB
    // it is the 2 that the fixture already holds.
    louder.meanLevel = -30.0f;
    DynamicsTapeAutoResults::writeTape (*f.panel, writer, louder.stats());
    EXPECT_EQ (f.gesturesOn (Id::tapeOn), 0);
    EXPECT_EQ (f.gesturesOn (Id::tapeMode), 0);
    EXPECT_EQ (f.plain (Id::tapeMode), 2.0f);
}

TEST (TapeAutoResult, AnAcceptedPassReportsTheSaturationThenRefreshesTheTapeView)
{
    TapePanelFixture f (false);
    // The clock counts milliseconds and the script seconds, so this makes the pass begin at the
    // script's own start time.
    f.clock.setNow (Script::startSeconds * 1000.0);
    ParameterGestureWriter writer (f.host.tree);
    // The callback holds references to the fixture and the writer, so the pass has to end while
    // both are in scope.
    f.panel->decideAutoResult = [&f, &writer] (const AutoPassStats& stats)
    { return DynamicsTapeAutoResults::writeTape (*f.panel, writer, stats); };

    f.panel->startAutoAnalyze();
    ASSERT_GE (stepUntilFinished (*f.panel, Script::speech), 0);

    // Needed before the iterator arithmetic below: with fewer than three entries, end() - 3 would
    // point before the start. Only the tail is compared, as starting and running the pass may
    // record hooks of their own.
    ASSERT_GE (f.hooks.size(), 3u);
    EXPECT_EQ (std::vector<juce::String> (f.hooks.end() - 3, f.hooks.end()),
               (std::vector<juce::String> { "scope 7 AUTO TAPE", "overlay", "listen finished true" }));
    // The value writeTape returns travels through decideAutoResult into the reported event, so it
    // must match the saturation that was written.
    EXPECT_NEAR (f.events.back().norm, f.plain (Id::tapeSat), 1e-6f);
    EXPECT_EQ (f.plain (Id::tapeOn), 1.0f);
    EXPECT_NE (f.plain (Id::tapeMode), 0.0f);
}

TEST (DynamicsTapePasses, EachWeighsItsVoicedFramesItsOwnWay)
{
    SectionPanelFixture<DynamicsSection> dynamics;
    SectionPanelFixture<TapeSection> tape;
    dynamics.panel->autoPass().start (Script::startSeconds);
    tape.panel->autoPass().start (Script::startSeconds);
    for (int tick = 0; tick < 30; ++tick)
    {
        dynamics.panel->autoPass().step (Script::speech (tick));
        tape.panel->autoPass().step (Script::speech (tick));
    }

    // The script's speech: crest 10 dB, frame weight 1 (-19 and -22 dB are above -22 dB's full weight).
    const auto& d = dynamics.panel->listenStats();
    const auto& t = tape.panel->listenStats();
    // Also keeps the divisions below away from zero frames. Both passes hear identical input and
    // must count the same voiced frames, which leaves the weighting as the only difference.
    ASSERT_GT (d.voicedFrames, 10);
    ASSERT_EQ (d.voicedFrames, t.voicedFrames);
    // For a crest of 10 dB the Dynamics weight is 0.25 + 0.75 * 10 / 14, about 0.786 per voiced
    // frame, while Tape counts the same frame fully.
    EXPECT_NEAR (d.weightSum / (float) d.voicedFrames, 0.25f + 0.75f * 10.0f / 14.0f, 1e-5f);
    EXPECT_NEAR (t.weightSum / (float) t.voicedFrames, 1.0f, 1e-5f);
}
