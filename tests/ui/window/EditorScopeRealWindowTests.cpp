/*
 * Runs the whole plug-in editor in a real window and checks that its scope keeps up with the
 * processor. One test drags an EQ node and follows the change from the mouse to the parameter,
 * then into the scope's own EQ state and curve. The other plays spoken audio through the processor
 * and reads the gate's view from the scope. The display catches up while MessagePump runs, so the
 * pauses belong before the readings that depend on them.
 */
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "support/PreparedProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/SpokenVoice.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/PeerMouse.h"
#include "ui/rig/RealWindow.h"

using RealWindowScopeNodes = RealWindowTest;
using RealWindowScopeFeeds = RealWindowTest;

TEST_F (RealWindowScopeNodes, DraggingTheBodyNodeMovesBodyHzAndTheCurveFollowsWithinATick)
{
    const ScopedEnvironment noDemo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    const ScopedEnvironment noWelcome ("CV_SCREEN_BOOT", "0");
    CorvaneAudioProcessor processor;
    auto& eqOn = *processor.parameters.getParameter (ParameterIds::eqOn);
    eqOn.setValueNotifyingHost (1.0f);
    auto& body = *processor.parameters.getParameter (ParameterIds::body);
    // setValueNotifyingHost takes a value in 0..1, so the plain 0.5 is converted first.
    body.setValueNotifyingHost (body.convertTo0to1 (0.5f)); // +6 dB, so the node stands clear of the zero line

    EditorWindow opened (processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    MessagePump::runFor (1800); // past the scope's power-on and settling
    auto& scope = editor.getScopeArea();
    const auto bodyHzBefore = processor.parameters.getRawParameterValue (ParameterIds::bodyHz)->load();
    const auto start = scope.getEqNodePosition (ScopePanel::DraggedNode::body);
    // The node must be found at the position it reports, or the press below would miss it and the
    // drag would prove nothing.
    ASSERT_EQ (scope.hitTestEqNode (start), ScopePanel::DraggedNode::body);
    // getBounds returns a value, so this keeps the old extent even when the path is rebuilt in
    // place.
    const auto curveBefore = scope.getEqEditing().eqCurvePath.getBounds();

    PeerMouse mouse (editor);
    mouse.moveTo (scope, start);
    mouse.press();
    // Offsets count from the fixed start and do not add up: 12, 24 and so on to 72 px to the
    // right, with no vertical move.
    for (int step = 1; step <= 6; ++step)
        mouse.moveTo (scope, start + juce::Point<float> (12.0f * (float) step, 0.0f));
    MessagePump::runFor (100);
    EXPECT_EQ (scope.getDraggedNode(), ScopePanel::DraggedNode::body);
    EXPECT_FALSE (saveScreenshot ("scope_eq_body_drag_window") == juce::File());
    mouse.release();

    const auto bodyHzAfter = processor.parameters.getRawParameterValue (ParameterIds::bodyHz)->load();
    EXPECT_GT (bodyHzAfter, bodyHzBefore * 1.2f) << "dragged to the right";
    EXPECT_NEAR (scope.getEqEditing().eqState.bodyHz, bodyHzAfter, 0.5f);
    MessagePump::runFor (40); // one editor tick, and the scope's paint
    EXPECT_NE (scope.getEqEditing().eqCurvePath.getBounds(), curveBefore) << "the curve was built again";
    // 36 px is half of the 72 px drag, which leaves room for a node that does not land exactly
    // under the pointer.
    EXPECT_GT (scope.getEqNodePosition (ScopePanel::DraggedNode::body).x, start.x + 36.0f) << "the node went with the mouse";
}

TEST_F (RealWindowScopeFeeds, TheCleanViewFollowsTheGateWhileTheSpokenFilePlays)
{
    if (! SpokenVoice::canBeMade())
        GTEST_SKIP() << "espeak-ng and sox make the spoken file";
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto voice = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folder);
    // The samples are in memory by now. Deleting the folder before the assertion clears it away
    // even when no voice was made, as a failed ASSERT leaves the test at once.
    folder.deleteRecursively();
    ASSERT_TRUE (voice.has_value());

    const ScopedEnvironment noDemo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    const ScopedEnvironment noWelcome ("CV_SCREEN_BOOT", "0");
    PreparedProcessor processor (256);
    processor.set (ParameterIds::cleanOn, 1.0f);
    processor.set (ParameterIds::cleanGateAmount, 0.6f);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& scope = editor.getScopeArea();
    scope.setMode (ScopePanel::ScopeMode::input);
    editor.getPanel (1).onSectionFocus (SectionID::clean); // as a touch on the Clean panel: its layer in front

    // The file played in real time between the message thread's work, 3 blocks of 256 per 16 ms.
    juce::AudioBuffer<float> block (2, 256);
    float deepestGateDb = 0.0f;
    // Takes whole blocks from at most 240000 samples, five seconds at 48 kHz. With a long enough
    // voice the last start is 239616, and the 128 samples left over are not played.
    for (int start = 0; start + 256 <= std::min (voice->getNumSamples(), 48000 * 5); start += 256)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, *voice, channel, start, 256);
        processor.process (block);
        // True for blocks 2, 5, 8 and so on: three blocks are 768 samples, which last 16 ms at 48
        // kHz, the time pumped here.
        if ((start / 256) % 3 == 2)
        {
            MessagePump::runFor (16);
            // The gate opens again with the next word, so the lowest reading is kept; the value
            // after the loop could miss the closing.
            deepestGateDb = std::min (deepestGateDb, scope.getOverlayAnimation().cleanView.gateGrDb);
        }
    }
    const auto& view = scope.getOverlayAnimation().cleanView;
    EXPECT_EQ (view.tool, 1) << "the gate";
    EXPECT_TRUE (view.live);
    // The amount of 0.6 set above gives -70 + 27 = -43 dB.
    EXPECT_FLOAT_EQ (view.gateThresholdDb, -70.0f + 45.0f * 0.6f);
    EXPECT_LT (deepestGateDb, -3.0f) << "the gate closed between the words";
    EXPECT_FALSE (saveScreenshot ("scope_clean_view_spoken_window") == juce::File());
}
