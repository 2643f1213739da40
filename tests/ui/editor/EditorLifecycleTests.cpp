/*
 * Builds the plugin editor on a hand-driven clock and checks what it owns from opening to
 * destruction. Time moves when a test advances the fixture's clock, and the editor reacts when its
 * tick is run, so both steps are needed, in that order. Posted messages are a separate path that
 * the message pump drains in real time. EditorFixture (false) leaves opening to the test, which
 * lets it store preferences first.
 */
#include <gtest/gtest.h>

#include "editor/CatTipWindow.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"

TEST (EditorLifecycle, TheTooltipWindowFollowsThePreferenceAndTheSuppression)
{
    {
        EditorFixture f (false);
        f.processor.parameters.state.setProperty ("tooltipsEnabled", 0, nullptr);
        auto& e = f.open();
        EXPECT_EQ (e.getTooltipWindow(), nullptr);
        f.clock.runTicks (e, 40);
        EXPECT_EQ (e.getTooltipWindow(), nullptr) << "the tick keeps it away too";
    }

    EditorFixture f;
    auto& e = *f.editor;
    auto* window = e.getTooltipWindow();
    ASSERT_NE (window, nullptr) << "no preference stored: tooltips are on";
    const auto* tipWindow = dynamic_cast<const CatTipWindow*> (window);
    ASSERT_NE (tipWindow, nullptr);
    EXPECT_EQ (tipWindow->getMillisecondsBeforeTipAppears(), 500) << "not the framework's 700 ms";
    EXPECT_FALSE (window->isOpaque());
    EXPECT_EQ (window->findColour (juce::TooltipWindow::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (window->findColour (juce::TooltipWindow::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (window->getParentComponent(), &e);

    const auto until = f.clock.highResolutionMs() + 2000.0;
    e.suppressHoverTooltipsUntil (until);
    EXPECT_EQ (e.getTooltipWindow(), nullptr);
    // The loop stops before the tick that would pass the deadline. At 33 ms a tick, 60 ticks reach
    // 1980 ms, still suppressed; the next lands on 2013 ms and must bring the window back.
    while (f.clock.highResolutionMs() + UiTick::intervalMs (e) <= until)
    {
        f.clock.advance (UiTick::intervalMs (e));
        UiTick::run (e);
        ASSERT_EQ (e.getTooltipWindow(), nullptr) << "still suppressed at " << f.clock.highResolutionMs();
    }
    f.clock.advance (UiTick::intervalMs (e));
    UiTick::run (e);
    EXPECT_NE (e.getTooltipWindow(), nullptr) << "back on the first tick after the suppression";

    // Suppressing removes the window at once, even with a deadline already past; the restore call
    // is what compares the deadline with the clock.
    e.suppressHoverTooltipsUntil (f.clock.highResolutionMs() - 10.0);
    EXPECT_EQ (e.getTooltipWindow(), nullptr);
    e.restoreHoverTooltipsIfReady();
    EXPECT_NE (e.getTooltipWindow(), nullptr) << "a past suppression keeps nothing away";
}

TEST (EditorLifecycle, TheEditorRunsItsTickAndTakesKeyboardFocus)
{
    EditorFixture f;
    EXPECT_TRUE (UiTick::isRunning (*f.editor));
    EXPECT_EQ (UiTick::intervalMs (*f.editor), 33);
    EXPECT_TRUE (f.editor->getWantsKeyboardFocus());
}

TEST (EditorLifecycle, OpeningAndClosingLeavesNothingBehind)
{
    EditorFixture f (false);
    // Counted before the first editor opens, so a window left by any cycle shows up in the final
    // comparison.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        f.open();
        if (cycle % 2 == 0)
            MessagePump::runFor (5);
        f.editor.reset(); // odd cycles: before any posted call has run
    }
    MessagePump::runFor (100); // the calls posted by the deleted editors find nothing
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST (EditorLifecycle, NoChildStillDrawsWithTheLookAndFeelOnceItIsLetGo)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto* lookAndFeel = &e.getLookAndFeel();
    ASSERT_EQ (&e.getHeaderBar().getLookAndFeel(), lookAndFeel);

    e.setLookAndFeel (nullptr); // what the destructor does before its members go
    // A std::function, because the lambda has to call itself to reach children at every depth. A
    // component without a look and feel of its own takes its parent's, so a match here means a
    // child was given the pointer directly.
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        EXPECT_NE (&c.getLookAndFeel(), lookAndFeel) << c.getName() << " " << typeid (c).name();
        for (auto* child : c.getChildren())
            check (*child);
    };
    check (e);
}
