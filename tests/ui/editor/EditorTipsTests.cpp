/*
 * Checks when a parameter change makes the cat bubble speak and when it must stay silent. Changes
 * come from the fixture, a factory preset or another thread, and the bubble's text is compared
 * with the lines in the tips table. Two limits shape the tests: an 8 s wait between ordinary
 * lines, and tips that are shown a single time. Time is moved on the fixture's clock, so a test
 * can step past the wait and see the other limit alone.
 */
#include <gtest/gtest.h>

#include "editor/ParameterTips.h"
#include "state/PresetManager.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"

#include <thread>

namespace
{
// Takes the first table entry with this id and returns the lines that fit the value. An unknown id
// gives an empty array, which contains no text, so the checks on it fail.
juce::StringArray linesOf (const char* id, float plainValue)
{
    for (const auto& tip : ParameterTips::table())
        if (juce::String (tip.parameterId) == id)
            return ParameterTips::linesFor (tip, plainValue, {});
    return {};
}

/** Every line any tip can say. */
bool isTipLine (const juce::String& text)
{
    for (const auto& tip : ParameterTips::table())
        for (const auto& group : tip.groups)
            if (group.lines.contains (text))
                return true;
    return false;
}

// Ticks the bubble itself, not the editor. The cap of 400 ticks ends the loop even if the bubble
// never hides, which is why callers assert that it is hidden afterwards.
void tickUntilHidden (MascotFixture& m)
{
    for (int i = 0; i < 400 && m.bubble().isVisible(); ++i)
        m.f.clock.runTicks (m.bubble(), 1);
}
} // namespace

TEST (EditorTips, ASwitchTurnedOnSaysOneOfItsLinesAndTurnedOffNothing)
{
    MascotFixture m;
    EXPECT_TRUE (m.editor().areTipsArmed());
    // Off first, so that the switch to 1 below is a change whatever the default is.
    m.set ("cleanOn", 0.0f);
    EXPECT_FALSE (m.bubble().isVisible()) << "Clean off says nothing";
    m.set ("cleanOn", 1.0f);
    EXPECT_TRUE (m.bubble().isVisible());
    EXPECT_TRUE (linesOf ("cleanOn", 1.0f).contains (m.bubble().getText()));
}

TEST (EditorTips, ADeltaExplanationShowsOncePerEditorAndHoldsBackTheNextLine)
{
    MascotFixture m;
    const auto delta = linesOf ("cleanAuditionDelta", 1.0f)[0];
    m.set ("cleanAuditionDelta", 1.0f);
    EXPECT_TRUE (m.shows (delta));
    EXPECT_EQ (m.editor().getLastCatLineMs(), m.f.clock.highResolutionMs());

    m.f.clock.advance (4000.0);
    m.set ("eqOn", 1.0f);
    EXPECT_TRUE (m.shows (delta)) << "ordinary lines wait 8 s after it";

    // The bubble has to be gone before the second try, or its visibility would prove nothing.
    tickUntilHidden (m);
    ASSERT_FALSE (m.bubble().isVisible());
    m.set ("cleanAuditionDelta", 0.0f);
    // 20 s is well past the 8 s wait, so the silence that follows comes from the tip having been
    // shown already.
    m.f.clock.advance (20000.0);
    m.set ("cleanAuditionDelta", 1.0f);
    EXPECT_FALSE (m.bubble().isVisible()) << "the second time says nothing";
}

TEST (EditorTips, WithCatCommentsOffAOneTimeTipStaysUnshownForLater)
{
    MascotFixture m (false);
    m.set ("cleanAuditionDelta", 1.0f);
    m.set ("deesserDelta", 1.0f);
    EXPECT_FALSE (m.bubble().isVisible());

    // The flag belongs to the caller and is set only when the tip really appears. The same flag
    // goes to a second editor below, which therefore still shows it.
    bool shownOnce = false;
    m.editor().showFirstTimeTip (shownOnce, "explained");
    EXPECT_FALSE (m.bubble().isVisible());
    EXPECT_FALSE (shownOnce) << "still to be shown once comments are on";

    MascotFixture on;
    on.editor().showFirstTimeTip (shownOnce, "explained");
    EXPECT_TRUE (shownOnce);
    EXPECT_TRUE (on.shows ("explained"));
    tickUntilHidden (on);
    ASSERT_FALSE (on.bubble().isVisible());
    on.f.clock.advance (30000.0);
    on.editor().showFirstTimeTip (shownOnce, "again");
    EXPECT_FALSE (on.bubble().isVisible()) << "once shown, never again";
}

TEST (EditorTips, ValuesChangedBeforeTheEditorOpensAreNotSaidWhenItOpens)
{
    ScopedEnvironment noWelcome ("CV_SCREEN_BOOT", "0");
    EditorFixture f (false);
    for (const auto* id : { "cleanOn", "tapeOn", "micPreOn", "eqOn", "limiterOn" })
        f.processor.parameters.getParameter (id)->setValueNotifyingHost (1.0f);
    auto& e = f.open();
    // Gives messages posted by the earlier changes time to arrive; a late one must not speak
    // either.
    MessagePump::runFor (50);
    EXPECT_FALSE (e.getCatBubble().isVisible());
}

TEST (EditorTips, AFactoryPresetSaysAtMostOneLine)
{
    MascotFixture m;
    auto& presets = m.f.processor.editorContext().presets;
    presets.loadFactoryPreset (4); // the Vocal Suite: tuning and every effect module on
    MessagePump::runFor (50);
    ASSERT_TRUE (m.bubble().isVisible());
    const auto said = m.bubble().getText();
    EXPECT_TRUE (isTipLine (said)) << said;

    m.f.clock.advance (5000.0);
    presets.loadFactoryPreset (6);
    MessagePump::runFor (50);
    EXPECT_EQ (m.bubble().getText(), said) << "the next preset within 8 s says nothing";
}

TEST (EditorTips, AChangeFromAnotherThreadIsSaidOnceTheMessageThreadRuns)
{
    MascotFixture m;
    auto* parameter = m.f.processor.parameters.getParameter ("tapeOn");
    std::thread host ([parameter]
                      { parameter->setValueNotifyingHost (1.0f); });
    // After the join the change has surely been made, yet this thread has not run its message loop
    // since, so the bubble cannot have reacted.
    host.join();
    EXPECT_FALSE (m.bubble().isVisible()) << "posted, not yet delivered";
    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return m.bubble().isVisible(); }));
    EXPECT_TRUE (linesOf ("tapeOn", 1.0f).contains (m.bubble().getText()));
}
