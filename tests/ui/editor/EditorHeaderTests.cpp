/*
 * Checks both directions between the header and the processor. The header's callbacks are called
 * as its controls would call them, and have to write a parameter in one gesture and let the cat
 * bubble speak, though not too often. The other way, parameters and transport values are changed
 * from outside and have to reach the header, its rockers and its status screen, mostly within one
 * editor tick. Time comes from the fixture's clock, so the pauses between spoken lines and the
 * length of the overlay don't depend on the machine.
 */
#include <gtest/gtest.h>

#include "ui/editor/EditorActionFixture.h"

namespace
{
// The two variables are left without a value during a test, so settings on the machine don't reach
// it. The header is a reference into the fixture's editor and must not be used after that editor
// is replaced or closed.
struct HeaderFixture : EditorActionFixture
{
    ScopedEnvironment animations { "CV_UI_ANIM", std::nullopt };
    ScopedEnvironment overlayLength { "CV_MODE_OVERLAY_MS", std::nullopt };
    HeaderBar& header = editor.getHeaderBar();

    /** Whether the bubble shows one of the lines about that mode. */
    bool saysMode (const char* mode) { return bubble().isVisible() && bubble().getText().startsWith (juce::String (mode) + " "); }
    // Asks the screen for its frame at the clock's present time, so the text can be checked
    // without painting, and changes as the clock moves.
    juce::String screenLine() { return header.pocket.statusScreen.frameAt (f.clock.highResolutionMs()).firstLine; }
};
} // namespace

TEST (EditorHeader, TheModeRockerWritesTheModeInOneGestureAndSpeaksAtMostEveryEightSeconds)
{
    HeaderFixture h;
    // True means LIVE, which is stored as 0; POST is 1.
    h.header.onProcessingModeChanged (true);
    EXPECT_EQ (h.plain (ParameterIds::mode), 0.0f);
    EXPECT_EQ (h.gestures.begun, 1);
    EXPECT_TRUE (h.saysMode ("LIVE"));

    h.f.clock.advance (5000.0);
    h.header.onProcessingModeChanged (false);
    EXPECT_EQ (h.plain (ParameterIds::mode), 1.0f);
    EXPECT_EQ (h.gestures.begun, 2);
    EXPECT_EQ (h.gestures.ended, 2);
    EXPECT_TRUE (h.saysMode ("LIVE")) << "5 s after the last line: no new one";

    // Now 8.1 s after the first line, so this switch to LIVE speaks and starts the wait again. Had
    // it stayed silent, the switch to POST right after it would have spoken, and the last check
    // would find a POST line.
    h.f.clock.advance (3100.0);
    h.header.onProcessingModeChanged (true);
    h.header.onProcessingModeChanged (false); // a second switch at once: written, not spoken
    EXPECT_EQ (h.gestures.begun, 4);
    EXPECT_TRUE (h.saysMode ("LIVE"));
}

TEST (EditorHeader, TheChannelRockerWritesInputMonoAndSpeaks)
{
    HeaderFixture h;
    h.header.onChannelModeChanged (true);
    EXPECT_EQ (h.plain (ParameterIds::inputMono), 1.0f);
    EXPECT_EQ (h.gestures.begun, 1);
    EXPECT_TRUE (h.bubble().getText().startsWith ("MONO"));

    // Exactly 8000 ms is enough for the next line.
    h.f.clock.advance (8000.0);
    h.header.onChannelModeChanged (false);
    EXPECT_EQ (h.plain (ParameterIds::inputMono), 0.0f);
    EXPECT_TRUE (h.bubble().getText().startsWith ("STEREO"));
}

TEST (EditorHeader, AQualityClickTogglesBetweenOffAndTwoTimes)
{
    HeaderFixture h;
    // A click flips the present value, so the start is asserted: from 1, 2X, the first click gives
    // 0 and the second gives 1 again.
    ASSERT_EQ (h.plain (ParameterIds::oversampling), 1.0f);
    h.header.onQualityClicked();
    EXPECT_EQ (h.plain (ParameterIds::oversampling), 0.0f);
    EXPECT_EQ (h.bubble().getText(), "Oversampling is OFF. This is lighter on CPU; click the quality display again for the 2X POST pass.");

    h.f.clock.advance (8000.0);
    h.header.onQualityClicked();
    EXPECT_EQ (h.plain (ParameterIds::oversampling), 1.0f);
    EXPECT_EQ (h.bubble().getText(), "OS 2X is on for cleaner nonlinear processing in POST. Quality changes may briefly re-prepare the chain.");
    EXPECT_EQ (h.gestures.begun, 2);
}

TEST (EditorHeader, WithCatCommentsOffTheSwitchesStillWrite)
{
    HeaderFixture h;
    // Switched off through the menu, as a user would do it. The write must not depend on the
    // bubble being allowed to speak.
    h.editor.handleGearMenuResult (GearMenuModel::Ids::catComments);
    h.header.onProcessingModeChanged (true);
    EXPECT_EQ (h.plain (ParameterIds::mode), 0.0f);
    EXPECT_FALSE (h.bubble().isVisible());
}

TEST (EditorHeader, TheBeatProviderCopiesTheTransport)
{
    HeaderFixture h;
    auto beat = h.header.beatInfoProvider();
    EXPECT_EQ (beat.bpm, 120.0) << "before any block";
    EXPECT_EQ (beat.ppqPosition, 0.0);
    EXPECT_FALSE (beat.isPlaying);
    EXPECT_EQ (beat.captureTimeMs, 0u);

    h.f.processor.hostBpm.store (96.5f);
    h.f.processor.hostPpqPosition.store (12.25);
    h.f.processor.hostIsPlaying.store (true);
    h.f.processor.hostInfoTimeMs.store (4321u);
    // Each call gives a copy of the values at that moment, so the provider is asked again after
    // the stores. 96.5 and 12.25 have exact binary forms, so they survive the step from float to
    // double and can be compared for equality.
    beat = h.header.beatInfoProvider();
    EXPECT_EQ (beat.bpm, 96.5);
    EXPECT_EQ (beat.ppqPosition, 12.25);
    EXPECT_TRUE (beat.isPlaying);
    EXPECT_EQ (beat.captureTimeMs, 4321u);
}

TEST (EditorHeader, AutomationReachesTheHeaderInOneTick)
{
    HeaderFixture h;
    EXPECT_FALSE (h.header.liveMode) << "the opening state is shown at once";
    EXPECT_EQ (h.header.qualityText, "OS 2X");

    h.set (ParameterIds::mode, 0.0f);
    h.f.clock.runTicks (h.editor, 1);
    EXPECT_TRUE (h.header.liveMode);
    EXPECT_TRUE (h.header.pocket.modeRocker.isLeft);
    EXPECT_EQ (h.header.pocket.statusScreen.primaryText, "LOW LATENCY");
    // The oversampling parameter is still 1 here. Going back to POST below shows OS 2X again
    // without it being written.
    EXPECT_EQ (h.header.qualityText, "OS OFF") << "LIVE never shows 2X";

    h.set (ParameterIds::mode, 1.0f);
    h.f.clock.runTicks (h.editor, 1);
    EXPECT_FALSE (h.header.pocket.modeRocker.isLeft);
    EXPECT_EQ (h.header.pocket.statusScreen.secondaryText, "OS 2X");
    h.set (ParameterIds::oversampling, 0.0f);
    h.f.clock.runTicks (h.editor, 1);
    EXPECT_EQ (h.header.pocket.statusScreen.secondaryText, "OS OFF");

    h.set (ParameterIds::inputMono, 1.0f);
    h.f.clock.runTicks (h.editor, 1);
    EXPECT_TRUE (h.header.monoMode);
    EXPECT_TRUE (h.header.pocket.channelRocker.isLeft);
    EXPECT_EQ (h.screenLine(), "MODE: MONO");

    // inputMono stays at 1 through all 120 ticks. If the tick started the overlay for the value
    // and not for its change, the line would show on every one of them; the upper bound of 60
    // catches that, and the lower bound shows that the overlay lasts beyond its first tick.
    int overlayTicks = 0;
    for (int tick = 0; tick < 120; ++tick)
    {
        h.f.clock.runTicks (h.editor, 1);
        overlayTicks += h.screenLine() == "MODE: MONO" ? 1 : 0;
    }
    EXPECT_GT (overlayTicks, 0);
    EXPECT_LT (overlayTicks, 60) << "the overlay is shown once, not again on every tick";
    EXPECT_NE (h.screenLine(), "MODE: MONO");
}
