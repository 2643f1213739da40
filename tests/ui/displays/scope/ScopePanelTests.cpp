/*
 * Exercises the scope panel from layout to destruction: button bounds, the source and hold pills,
 * the timer and boot under the environment switches, the frame sequence, focus reports and the
 * pointer. Tests that depend on time move a manual clock and tick the panel themselves, so the
 * limits can be hit to the millisecond. ScopeInEditor records which areas get repainted; a test
 * usually clears that record, acts once and compares what was added. Environment values are set
 * before the panel is constructed, and real clicks go through the message queue.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <vector>

namespace
{
using Areas = std::vector<juce::Rectangle<int>>;
using Mode = ScopePanel::ScopeMode;

/** Counts the click messages a button sends. */
struct ClickCount final : juce::Button::Listener
{
    // The listener is registered for exactly the counter's lifetime, so the button must outlive
    // the counter.
    explicit ClickCount (juce::Button& b) : button (b) { button.addListener (this); }
    ~ClickCount() override { button.removeListener (this); }
    void buttonClicked (juce::Button*) override { ++clicks; }

    juce::Button& button;
    int clicks = 0;
};

/** Clicks a button as the framework does for a mouse click and waits until its click has been handled. */
void click (juce::Button& button)
{
    ClickCount count (button);
    button.triggerClick();
    // triggerClick only posts a message, so the queue has to run before the click has an effect. A
    // failed ASSERT_TRUE leaves just this helper; the calling test carries on.
    ASSERT_TRUE (MessagePump::runUntil ([&count]
                                        { return count.clicks == 1; }));
}

/** Puts something in every part of the spectrum that a change of source clears. */
void dirty (ScopeSpectrum& spectrum)
{
    // The values only need to differ from the cleared state. isClear checks the same seven fields,
    // so a field added here has to be added there too, or a missed clear goes unnoticed.
    spectrum.sampleRing.fill (0.25f);
    spectrum.ringWritePos = 17;
    spectrum.ringCount = 4096;
    spectrum.binMagnitudes.fill (0.5f);
    spectrum.rawMagnitudes.fill (0.5f);
    spectrum.displaySpectrum.fill (0.5f);
    spectrum.spectrumLastTime = 12.0;
}

bool isClear (const ScopeSpectrum& s)
{
    const auto zero = [] (const auto& values)
    { return std::all_of (values.begin(), values.end(), [] (float v)
                          { return v == 0.0f; }); };
    return zero (s.sampleRing) && s.ringWritePos == 0 && s.ringCount == 0 && zero (s.binMagnitudes) && zero (s.rawMagnitudes)
           && zero (s.displaySpectrum) && s.spectrumLastTime == 0.0;
}
} // namespace

TEST (ScopePanel, LaysOutItsBarScreenPlotAndControlsForItsSize)
{
    const ScopeSwitches switches;
    const ManualUiClock clock;
    using R = juce::Rectangle<int>;
    struct Case
    {
        int width, height;
        R topBar, screen, plot, in, out, hold, masterAuto;
    };
    // Worked for 800 x 300: the bar is inset by 8 on the left, top and right. The screen starts 2
    // below the bar, at 8 + 24 + 2 = 34, and the plot is the screen inset by 10. The pills sit 6
    // from the bar's ends and 6 apart, so OUT starts at 14 + 38 + 6 = 58 and HOLD ends at 786.
    // MASTER AUTO is centred: 334 + 132 / 2 = 400.
    const Case cases[] = {
        { 800, 300, { 8, 8, 784, 24 }, { 10, 34, 780, 256 }, { 20, 44, 760, 236 }, { 14, 11, 38, 18 }, { 58, 11, 38, 18 }, { 748, 11, 38, 18 }, { 334, 11, 132, 18 } },
        { 568, 250, { 8, 8, 552, 24 }, { 10, 34, 548, 206 }, { 20, 44, 528, 186 }, { 14, 11, 38, 18 }, { 58, 11, 38, 18 }, { 516, 11, 38, 18 }, { 218, 11, 132, 18 } },
        // Too low for a bar or a screen: the controls move up, the plot is empty.
        { 568, 16, { 8, 8, 552, 0 }, { 10, 10, 548, 0 }, { 20, 20, 528, 0 }, { 14, 2, 38, 18 }, { 58, 2, 38, 18 }, { 516, 2, 38, 18 }, { 218, -1, 132, 18 } },
    };
    for (const auto& c : cases)
    {
        ScopePanel scope;
        scope.setSize (c.width, c.height);
        const auto at = juce::String (c.width) + " x " + juce::String (c.height);
        EXPECT_EQ (scope.getTopBarBounds(), c.topBar) << at;
        EXPECT_EQ (scope.getScreenBounds(), c.screen) << at;
        EXPECT_EQ (scope.getPlotBounds(), c.plot) << at;
        EXPECT_EQ (scopeButton (scope, "IN").getBounds(), c.in) << at;
        EXPECT_EQ (scopeButton (scope, "OUT").getBounds(), c.out) << at;
        EXPECT_EQ (scopeButton (scope, "HOLD").getBounds(), c.hold) << at;
        EXPECT_EQ (scopeButton (scope, "MASTER AUTO").getBounds(), c.masterAuto) << at;
    }

    // No width (or no height): no layout at all; the last one stays.
    ScopePanel scope;
    // A fresh panel has no earlier layout to keep, so its bounds are still empty after this.
    scope.setSize (0, 300);
    EXPECT_TRUE (scope.getPlotBounds().isEmpty());
    EXPECT_TRUE (scopeButton (scope, "HOLD").getBounds().isEmpty());
    scope.setSize (800, 300);
    // The plot expected below is the one from 800 x 300, which shows that a zero height leaves the
    // old bounds in place.
    scope.setSize (800, 0);
    EXPECT_EQ (scope.getPlotBounds(), R (20, 44, 760, 236));
}

TEST (ScopePanel, AScopeTooLowForAPlotTicksWithoutDoingAnything)
{
    const ScopeSwitches switches;
    ScopeInEditor s (568, 16);
    // With a plot, these times would fall in the boot, in the settling time after it and on two
    // frames, so every phase is shown to be skipped when the plot has no height.
    for (const auto ms : { 16.0, 600.0, 2000.0, 2016.0 })
        s.tickAt (ms);
    EXPECT_TRUE (s.repaints.areas().empty());
    EXPECT_EQ (s.scope.getFramesRun(), 0);
    EXPECT_TRUE (s.scope.isBootActive()) << "not even the boot moves on";
}

TEST (ScopePanel, IsBuiltShowingTheOutputWithItsPillsTooltipsAndNoSources)
{
    const ScopeSwitches switches;
    const ManualUiClock clock;
    ScopePanel scope;

    EXPECT_EQ (scope.getMode(), Mode::output);
    EXPECT_FALSE (scope.isOpaque());
    bool interceptsSelf = false, interceptsChildren = false;
    scope.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_TRUE (interceptsSelf && interceptsChildren);
    // The panel can exist before it has audio to read: its four FIFO pointers start as null and
    // the sample rate has a usable default.
    EXPECT_EQ (scope.inputFifo, nullptr);
    EXPECT_EQ (scope.outputFifo, nullptr);
    EXPECT_EQ (scope.micPreInFifo, nullptr);
    EXPECT_EQ (scope.micPreOutFifo, nullptr);
    EXPECT_EQ (scope.sampleRate, 48000.0);
    EXPECT_FALSE (scope.getFocus().has_value());
    EXPECT_FALSE (scope.isHoldEnabled());

    struct Pill
    {
        const char* text;
        bool on;
        // IN and OUT share a group, so lighting one puts out the other; 0 means no group, which
        // lets HOLD be switched off by a second click.
        int radioGroup;
        juce::Colour accent;
        const char* tooltip;
    };
    for (const auto& p : { Pill { "IN", false, 9001, HeaderLook::accentTeal, "IN - show input spectrum (before processing)" },
                           Pill { "OUT", true, 9001, HeaderLook::accentOrange, "OUT - show output spectrum (after processing)" },
                           Pill { "HOLD", false, 0, HeaderLook::accentOrange, "HOLD - freeze the analyzer display for closer inspection" } })
    {
        // The cast to a reference throws if the button found is of another type, which fails the
        // test instead of reading a wrong object.
        auto& pill = dynamic_cast<ScopePanel::PillToggle&> (scopeButton (scope, p.text));
        EXPECT_EQ (pill.getToggleState(), p.on) << p.text;
        EXPECT_EQ (pill.getRadioGroupId(), p.radioGroup) << p.text;
        EXPECT_EQ (pill.accentColour, p.accent) << p.text;
        EXPECT_EQ (pill.getTooltip(), p.tooltip) << p.text;
        EXPECT_TRUE (pill.getClickingTogglesState()) << p.text;
        EXPECT_FALSE (pill.getWantsKeyboardFocus()) << p.text;
        EXPECT_TRUE (pill.isVisible()) << p.text;
    }
    EXPECT_TRUE (scopeButton (scope, "MASTER AUTO").isVisible());
}

TEST (ScopePanel, SetModeClearsTheHistoryOnlyForTheOtherSourceAndSetsThePillsQuietly)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    auto& in = scopeButton (s.scope, "IN");
    auto& out = scopeButton (s.scope, "OUT");
    std::vector<Mode> reported;
    s.scope.onModeChanged = [&reported] (Mode m)
    { reported.push_back (m); };
    auto& spectrum = s.scope.getSpectrum();

    dirty (spectrum);
    // Output is already the mode of a new panel, so this call must return without a report, a
    // clear or a repaint. The dirty spectrum is what makes a wrongful clear visible.
    s.scope.setMode (Mode::output);
    EXPECT_TRUE (reported.empty());
    EXPECT_FALSE (isClear (spectrum));
    EXPECT_TRUE (s.repaints.areas().empty());

    {
        // The counters live only in this block, around the one call they watch, and are
        // unregistered before the real clicks further down.
        const ClickCount inClicks (in), outClicks (out);
        s.scope.setMode (Mode::input);
        EXPECT_EQ (inClicks.clicks + outClicks.clicks, 0) << "the pills are set without notification";
    }
    EXPECT_EQ (s.scope.getMode(), Mode::input);
    EXPECT_EQ (reported, std::vector<Mode> { Mode::input });
    EXPECT_TRUE (isClear (spectrum));
    EXPECT_TRUE (in.getToggleState());
    EXPECT_FALSE (out.getToggleState());
    const auto& areas = s.repaints.areas();
    // The panel's area is searched for among the recorded ones instead of comparing the whole
    // list, so that further repaints, such as those of the pills, do not matter.
    EXPECT_NE (std::find (areas.begin(), areas.end(), s.scope.getBounds()), areas.end()) << "the whole panel is repainted";

    // A click on the lit pill changes nothing; one on the other switches back.
    dirty (spectrum);
    // A radio button that is lit stays lit when clicked. The click still arrives, so it is the
    // unchanged mode that keeps the history from being cleared.
    click (in);
    EXPECT_EQ (s.scope.getMode(), Mode::input);
    EXPECT_TRUE (in.getToggleState());
    EXPECT_EQ (reported.size(), 1u);
    EXPECT_FALSE (isClear (spectrum));

    click (out);
    EXPECT_EQ (s.scope.getMode(), Mode::output);
    EXPECT_FALSE (in.getToggleState());
    EXPECT_TRUE (out.getToggleState());
    // Exactly one report per real change: the click on IN in between has added none.
    EXPECT_EQ (reported, (std::vector<Mode> { Mode::input, Mode::output }));
    EXPECT_TRUE (isClear (spectrum));
}

// Safe mode slows the timer to 66 ms and drops the boot. The safe UI setting keeps the timer just
// as long as a boot needs it, so together with a disabled boot the timer does not run at all. Only
// safe mode makes isSafeMode true.
TEST (ScopePanel, TheEnvironmentDecidesTheTimerAndTheBoot)
{
    struct Case
    {
        std::optional<juce::String> safeMode, safeUi, screenBoot;
        int intervalMs; // 0: not running
        bool boot, safe;
    };
    const std::optional<juce::String> unset;
    // For safe mode a nonzero number such as "2" switches it on, while "0" and a word such as
    // "abc" leave it off.
    for (const auto& c : { Case { unset, unset, unset, 16, true, false },
                           Case { "2", unset, unset, 66, false, true },
                           Case { "0", unset, unset, 16, true, false },
                           Case { "", unset, unset, 16, true, false },
                           Case { "abc", unset, unset, 16, true, false },
                           Case { unset, unset, "0", 16, false, false },
                           Case { unset, "1", unset, 16, true, false },
                           Case { unset, "1", "0", 0, false, false } })
    {
        const ScopeSwitches switches;
        // These have to stand before the panel in this scope: the panel must find the values when
        // it is constructed, and it is destroyed before they go out of scope.
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", c.safeMode), safeUi ("CORVANE_SAFE_UI", c.safeUi), boot ("CV_SCREEN_BOOT", c.screenBoot);
        const ManualUiClock clock;
        ScopePanel scope;
        const auto what = "CV_SAFE_MODE " + c.safeMode.value_or ("unset") + ", CORVANE_SAFE_UI " + c.safeUi.value_or ("unset")
                          + ", CV_SCREEN_BOOT " + c.screenBoot.value_or ("unset");
        // The interval is asked for only while the timer runs; a stopped one is written as 0 to
        // match the table.
        EXPECT_EQ (UiTick::isRunning (scope) ? UiTick::intervalMs (scope) : 0, c.intervalMs) << what;
        EXPECT_EQ (scope.isBootActive(), c.boot) << what;
        EXPECT_EQ (scope.isSafeMode(), c.safe) << what;
    }
}

TEST (ScopePanel, WithTheSafeUiTheTimerStopsWhenTheBootEnds)
{
    const ScopeSwitches switches;
    const ScopedEnvironment safeUi ("CORVANE_SAFE_UI", "1");
    ScopeInEditor s;

    // The boot's end lies between this tick and the one at 551 ms, so the two ticks enclose it
    // closely.
    s.tickAt (549.0);
    EXPECT_TRUE (UiTick::isRunning (s.scope));
    EXPECT_TRUE (s.scope.isBootActive());
    s.repaints.clear();
    // Without the safe UI setting the tick at 551 ms repaints nothing, since a later frame will
    // redraw the plot. Here no further tick comes, so this one has to clear the plot itself.
    s.tickAt (551.0);
    EXPECT_FALSE (UiTick::isRunning (s.scope));
    EXPECT_FALSE (s.scope.isBootActive());
    EXPECT_EQ (s.repaints.areas(), Areas { s.plotInEditor() }) << "the last boot frame is cleared";

    s.scope.restartFrameTimer();
    EXPECT_FALSE (UiTick::isRunning (s.scope)) << "a mode change does not wake a timer that stopped for good";
}

TEST (ScopePanel, RestartingTheTimerRunsItAt60HzExceptInSafeMode)
{
    for (const auto safe : { false, true })
    {
        const ScopeSwitches switches;
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", safe ? std::optional<juce::String> ("1") : std::nullopt);
        const ManualUiClock clock;
        ScopePanel scope;
        scope.restartFrameTimer();
        // 16 ms gives 62.5 ticks a second, the nearest whole-millisecond interval not slower than
        // 60 Hz.
        EXPECT_EQ (UiTick::intervalMs (scope), safe ? 66 : 16) << safe;
    }
}

// The phases follow the clock: boot until about 550 ms, with a repaint on each tick, then a quiet
// stretch without repaints or frames, then frames from 1500 ms on. The limit itself counts as a
// frame, as 1499 and 1500 show. Switching the boot off removes its repaints but does not bring the
// first frame forward.
TEST (ScopePanel, TheTickBootsThenSettlesThenRunsTheFrameAndRepaintsOnlyThePlot)
{
    struct Step
    {
        double ms;
        bool repaintsPlot;
        int framesRun;
        bool bootActive;
    };
    struct Case
    {
        std::optional<juce::String> screenBoot;
        std::vector<Step> steps;
    };
    // The second frame repaints nothing: nothing on the plot moved since the first.
    for (const auto& c : { Case { std::nullopt, { { 16, true, 0, true }, { 549, true, 0, true }, { 551, false, 0, false }, { 1499, false, 0, false }, { 1500, true, 1, false }, { 1516, false, 2, false } } },
                           Case { "0", { { 16, false, 0, false }, { 600, false, 0, false }, { 1499, false, 0, false }, { 1500, true, 1, false } } } })
    {
        const ScopeSwitches switches;
        const ScopedEnvironment boot ("CV_SCREEN_BOOT", c.screenBoot);
        ScopeInEditor s;
        for (const auto& step : c.steps)
        {
            // Cleared before each tick, so the areas compared below belong to this step alone.
            s.repaints.clear();
            s.tickAt (step.ms);
            const auto at = "CV_SCREEN_BOOT " + c.screenBoot.value_or ("unset") + " at " + juce::String (step.ms) + " ms";
            EXPECT_EQ (s.repaints.areas(), step.repaintsPlot ? Areas { s.plotInEditor() } : Areas {}) << at;
            EXPECT_EQ (s.scope.getFramesRun(), step.framesRun) << at;
            EXPECT_EQ (s.scope.isBootActive(), step.bootActive) << at;
            // The timer must keep running through the quiet stretch too, or the first frame would
            // never come.
            EXPECT_TRUE (UiTick::isRunning (s.scope)) << at;
        }
    }
}

TEST (ScopePanel, TheFirstFrameStepIsASixtiethThenTheStepIsClamped)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    struct Step
    {
        double ms;
        double dt;
    };
    // Gaps to the previous tick: 2 ms is raised to 1/240 s, 20 ms passes unchanged, 100 ms is cut
    // to 1/15 s and 16 ms passes. The first tick has no predecessor and gets 1/60 s. The 20 ms are
    // counted from the actual tick at 5002, so a clamped step leaves no remainder for the next
    // one.
    for (const auto& step : { Step { 5000.0, 1.0 / 60.0 }, Step { 5002.0, 1.0 / 240.0 }, Step { 5022.0, 0.02 }, Step { 5122.0, 1.0 / 15.0 }, Step { 5138.0, 0.016 } })
    {
        s.tickAt (step.ms);
        EXPECT_NEAR (s.scope.getFrameDt(), step.dt, 1.0e-9) << step.ms;
    }
    EXPECT_EQ (s.scope.getFramesRun(), 5);
}

TEST (ScopePanel, InSafeModeEveryTickOnlyRepaintsThePlot)
{
    const ScopeSwitches switches;
    const ScopedEnvironment safeMode ("CV_SAFE_MODE", "1");
    ScopeInEditor s;
    // The loop runs well past 1500 ms, where frames would start outside safe mode. It ticks 75
    // times, as 75 x 66 = 4950 and the next would be 5016.
    for (double ms = 66.0; ms < 5000.0; ms += 66.0)
        s.tickAt (ms);
    EXPECT_EQ (s.scope.getFramesRun(), 0);
    EXPECT_EQ (s.scope.getFrameDt(), 1.0 / 60.0) << "the frame clock never moves";
    // The record is not cleared beforehand, so this also rules out repaints of any other area
    // during the whole run.
    EXPECT_EQ (s.repaints.areas(), Areas (75, s.plotInEditor()));
}

TEST (ScopePanel, AFocusReportIsKeptWithThePanelsTimeAndRepaintsThePlot)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    ScopeFeed::FocusEvent event;
    event.section = "EQ";
    event.label = "CLARITY 3.2 kHz";
    event.centreHz = 3200.0f;
    event.widthHz = 800.0f;
    event.kind = ScopeFeed::frequencyBand;
    event.loHz = 2800.0f;
    event.hiHz = 3600.0f;
    event.norm = 0.4f;
    // Deliberately far from the panel's clock: the stored event must carry the panel's own time,
    // not the sender's.
    event.timeSec = 123.0;

    for (const auto ms : { 2000.0, 2250.0 }) // the same report twice: both times restart
    {
        // The clock is set without a tick, so the repaint recorded below comes from setFocus
        // alone.
        s.clock.setNow (ScopeInEditor::createdMs + ms);
        s.repaints.clear();
        s.scope.setFocus (event);
        const auto now = (ScopeInEditor::createdMs + ms) * 0.001;
        const auto& kept = s.scope.getFocus();
        // ASSERT rather than EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE (kept.has_value());
        EXPECT_EQ (kept->section, "EQ");
        EXPECT_EQ (kept->label, "CLARITY 3.2 kHz");
        EXPECT_EQ (kept->centreHz, 3200.0f);
        EXPECT_EQ (kept->widthHz, 800.0f);
        EXPECT_EQ (kept->kind, ScopeFeed::frequencyBand);
        EXPECT_EQ (kept->loHz, 2800.0f);
        EXPECT_EQ (kept->hiHz, 3600.0f);
        EXPECT_EQ (kept->norm, 0.4f);
        EXPECT_EQ (kept->timeSec, now);
        EXPECT_EQ (s.scope.getFocusStartTime(), now);
        EXPECT_EQ (s.scope.getFocusTouchTime(), now);
        EXPECT_EQ (s.repaints.areas(), Areas { s.plotInEditor() });
    }

    // Without a plot the whole panel is repainted.
    s.scope.setSize (568, 16);
    // Resizing may repaint by itself, so the record is emptied after it and before the report.
    s.repaints.clear();
    s.scope.setFocus (event);
    EXPECT_EQ (s.repaints.areas(), Areas { s.scope.getBounds() });
}

TEST (ScopePanel, HoldFollowsItsPillAndRepaintsThePanel)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    auto& hold = scopeButton (s.scope, "HOLD");
    for (const auto held : { true, false })
    {
        s.repaints.clear();
        // The first click switches hold on and the second off again, as the pill belongs to no
        // radio group.
        click (hold);
        EXPECT_EQ (hold.getToggleState(), held);
        EXPECT_EQ (s.scope.isHoldEnabled(), held);
        const auto& areas = s.repaints.areas();
        EXPECT_NE (std::find (areas.begin(), areas.end(), s.scope.getBounds()), areas.end()) << held;
    }
}

TEST (ScopePanel, ThePointerIsWhereTheMouseWasLastSeenOverThePanelUnlessATestSetsOne)
{
    const ScopeSwitches switches;
    ScopeInEditor s;
    auto& scope = s.scope;
    const auto plot = scope.getPlotBounds();
    EXPECT_FALSE (scope.pointer().showing) << "no mouse seen yet";
    // Before any mouse event the position already lies outside the plot, so code that tests only
    // the position sees no hover.
    EXPECT_FALSE (plot.contains (scope.pointer().position));

    // Each event moves it (a drag also off the panel); leaving the panel takes it away.
    const auto mouse = [&] (void (ScopePanel::*handler) (const juce::MouseEvent&), juce::Point<int> p)
    { (scope.*handler) (SyntheticMouse::at (scope, p.toFloat())); };
    for (const auto& [handler, p] : { std::pair { &ScopePanel::mouseEnter, juce::Point<int> { 100, 90 } }, std::pair { &ScopePanel::mouseMove, juce::Point<int> { 120, 80 } },
                                      std::pair { &ScopePanel::mouseDown, juce::Point<int> { 130, 70 } }, std::pair { &ScopePanel::mouseDrag, juce::Point<int> { -30, 400 } } })
    {
        // The handlers are called directly through member pointers, so no window or real mouse is
        // needed.
        mouse (handler, p);
        EXPECT_EQ (scope.pointer().position, p);
        // Position and showing are independent: the position follows the events even while the
        // panel is not on a screen.
        EXPECT_FALSE (scope.pointer().showing) << "a panel without a window is not showing";
    }
    mouse (&ScopePanel::mouseMove, { 200, 100 });
    // The move just before puts the pointer inside the plot, so the check below would fail if
    // leaving had no effect.
    mouse (&ScopePanel::mouseExit, { 600, 100 });
    EXPECT_FALSE (plot.contains (scope.pointer().position)) << "no hover once the mouse has left";

    // Once set, the function supplies the whole pointer, including showing, which the panel
    // without a window could not report as true.
    scope.pointerSource = []
    { return ScopePanel::Pointer { { 120, 80 }, true }; };
    EXPECT_TRUE (scope.pointer().showing);
    EXPECT_EQ (scope.pointer().position, juce::Point<int> (120, 80));
}

TEST (ScopePanel, SurvivesBeingMadeAndDestroyedWhileItsTimerRuns)
{
    const ScopeSwitches switches;
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        // Held by pointer so that the panel can be destroyed at a chosen moment, while its timer
        // is still running.
        auto scope = std::make_unique<ScopePanel>();
        scope->setSize (568, 250);
        ASSERT_TRUE (UiTick::isRunning (*scope)) << cycle;
        MessagePump::runFor (20);
        scope.reset();
    }
    // Messages still queued when the last panel was destroyed get their turn here, so a late
    // callback into it would show up within this test.
    MessagePump::runFor (50);
}
