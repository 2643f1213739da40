/*
 * Runs the editor's timer tick by hand and checks what the tick carries from the processor to the
 * screen. A test writes a meter, a parameter or the learned trim straight into the processor, lets
 * the fixture's clock run one or more ticks, and then reads the bubble, the output panel, the
 * scope or a repaint log. The order matters: a value stored after the tick is not seen by the
 * checks that follow it.
 */
#include <gtest/gtest.h>

#include "editor/ClipComment.h"
#include "parameters/ParameterIds.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/RepaintLog.h"
#include "ui/sections/OutputSection.h"

namespace
{
// The cast is to a reference, so if panel 7 is ever another section it throws std::bad_cast and
// the test fails at once.
OutputSection& outputPanel (CorvaneAudioProcessorEditor& editor) { return dynamic_cast<OutputSection&> (editor.getPanel (7)); }
} // namespace

TEST (EditorTimerDuties, TheTickRunsItsTwentyStepsInOrder)
{
    EditorFixture f;
    std::vector<int> steps;
    f.editor->setTickStepSpy ([&steps] (int step)
                              { steps.push_back (step); });
    f.editor->getScopeArea().onMasterAutoStart(); // the Master AUTO steps have work to do
    f.clock.runTicks (*f.editor, 2);

    // Two ticks make 40 entries, 1 to 20 twice. Comparing whole vectors also catches a step that
    // is skipped, repeated or left over from the first tick.
    std::vector<int> expected;
    for (int tick = 0; tick < 2; ++tick)
        for (int step = 1; step <= 20; ++step)
            expected.push_back (step);
    EXPECT_EQ (steps, expected);
}

TEST (EditorTimerDuties, TheBreathModelNoticeShowsOnceAlsoWithCommentsOff)
{
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    // Passing false delays the editor, so the comments setting and the failed self test are both
    // in place before open() builds it.
    EditorFixture f (false);
    f.processor.parameters.state.setProperty ("catCommentsEnabled", 0, nullptr);
    f.processor.breathAnalyzer.selfTestOk = false;
    auto& e = f.open();
    auto& bubble = e.getCatBubble();
    f.clock.runTicks (e, 1);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), CorvaneAudioProcessorEditor::breathModelNotice);

    // Another text takes the notice's place; if a later tick showed the notice again, it would
    // overwrite this one.
    e.showCatBubble ("something else", 1000);
    f.clock.runTicks (e, 3);
    EXPECT_EQ (bubble.getText(), "something else") << "once per editor";

    EditorFixture available;
    available.clock.runTicks (*available.editor, 3);
    EXPECT_FALSE (available.editor->getCatBubble().getText() == CorvaneAudioProcessorEditor::breathModelNotice);
}

TEST (EditorTimerDuties, AClippingOutputBringsOneRemarkOnItsRisingEdge)
{
    MascotFixture m;
    auto& f = m.f;
    // Only the right channel clips here and only the left one in the comments-off part below, so
    // both channels are covered.
    f.processor.meters.outputPeakRight.store (1.0f);
    f.clock.runTicks (m.editor(), 1);
    ASSERT_TRUE (m.bubble().isVisible());
    const auto first = m.bubble().getText();
    EXPECT_TRUE (ClipComment::lines.contains (first));

    m.editor().showCatBubble ("quiet", 100);
    f.clock.runTicks (m.editor(), 400);
    EXPECT_EQ (m.bubble().getText(), "quiet") << "continuous clipping: one remark";

    // A second remark needs a new edge: the peak has to fall first, here to 0.5, before 0.99
    // counts as clipping again.
    f.processor.meters.outputPeakRight.store (0.5f);
    f.clock.runTicks (m.editor(), 1);
    f.processor.meters.outputPeakRight.store (0.99f);
    f.clock.runTicks (m.editor(), 1);
    EXPECT_TRUE (ClipComment::lines.contains (m.bubble().getText()));
    EXPECT_NE (m.bubble().getText(), first) << "never the previous line";

    MascotFixture off (false);
    off.f.processor.meters.outputPeakLeft.store (1.0f);
    off.f.clock.runTicks (off.editor(), 1);
    EXPECT_FALSE (ClipComment::lines.contains (off.bubble().getText()));
    EXPECT_TRUE (off.editor().getClipComment().isLatched()) << "the edge is followed with comments off";
}

TEST (EditorTimerDuties, TheLimitersReductionReachesTheOutputPanelAndTheScope)
{
    EditorFixture f;
    auto& output = outputPanel (*f.editor);
    const auto& limiter = f.editor->getScopeArea().getOverlayAnimation().limiterView;

    // 30 dB is beyond the meter's 24 dB, so its reading stops at 24 and its target at full scale,
    // while the label and the scope keep the whole 30 dB.
    f.processor.meterBus.limiterReductionDb.store (-30.0f);
    f.clock.runTicks (*f.editor, 1);
    EXPECT_EQ (output.getReductionLabel().getText(), "30.0 dB");
    EXPECT_FLOAT_EQ (output.getMeter().target, 1.0f);
    EXPECT_FLOAT_EQ (output.getMeter().reductionDb, 24.0f);
    EXPECT_TRUE (limiter.active);
    EXPECT_FLOAT_EQ (limiter.grDb, 30.0f);

    f.processor.parameters.getParameter (ParameterIds::limiterOn)->setValueNotifyingHost (0.0f);
    // Stored again so that this tick has a 30 dB reading whatever the previous one did with the
    // value.
    f.processor.meterBus.limiterReductionDb.store (-30.0f);
    f.clock.runTicks (*f.editor, 1);
    EXPECT_EQ (output.getReductionLabel().getText(), "");
    EXPECT_FLOAT_EQ (output.getMeter().target, 0.0f);
    EXPECT_FLOAT_EQ (output.getMeter().reductionDb, 0.0f);
    EXPECT_FALSE (limiter.active);
    EXPECT_FLOAT_EQ (limiter.grDb, 30.0f) << "the scope's reading is not gated";
}

TEST (EditorTimerDuties, TheTrimLampLightsOnceTheLearnedTrimLeavesUnity)
{
    EditorFixture f;
    auto& output = outputPanel (*f.editor);
    // In decibels these are about +0.112, +0.095, -0.114 and 0, so the lamp's limit lies between
    // 0.095 and 0.112 dB for a raised trim. One editor goes through all four, so the lamp must
    // also go out again.
    for (const auto& [trim, lit] : { std::pair { 1.013f, true }, std::pair { 1.011f, false }, std::pair { 0.987f, true }, std::pair { 1.0f, false } })
    {
        f.processor.autoLevelTrim.store (trim);
        f.clock.runTicks (*f.editor, 1);
        EXPECT_EQ (output.isAutoLit(), lit) << trim;
        EXPECT_EQ (output.getAutoChip().getToggleState(), lit) << trim;
    }
}

TEST (EditorTimerDuties, APanelIsRepaintedWhenItsPowerChangesAndOnlyThen)
{
    EditorFixture f;
    auto& tape = f.editor->getPanel (6);
    f.clock.runTicks (*f.editor, 1);
    RepaintLog log (tape);
    // Only areas equal to the panel's full bounds count; a repaint of a smaller part, such as one
    // control, is ignored.
    const auto wholePanelRepaints = [&]
    { return std::count (log.areas().begin(), log.areas().end(), tape.getLocalBounds()); };

    log.clear(); // what installing the log repainted
    f.clock.runTicks (*f.editor, 5);
    EXPECT_EQ (wholePanelRepaints(), 0) << "nothing changed";

    auto* tapeOn = f.processor.parameters.getParameter (ParameterIds::tapeOn);
    // Flips whatever state the switch has, so this is a real change for any default value.
    tapeOn->setValueNotifyingHost (tapeOn->getValue() >= 0.5f ? 0.0f : 1.0f);
    // Cleared after the switch, so that only repaints asked for during the next tick are counted.
    log.clear();
    f.clock.runTicks (*f.editor, 1);
    EXPECT_EQ (wholePanelRepaints(), 1) << "the tick after the switch";
    log.clear();
    f.clock.runTicks (*f.editor, 5);
    EXPECT_EQ (wholePanelRepaints(), 0);
}
