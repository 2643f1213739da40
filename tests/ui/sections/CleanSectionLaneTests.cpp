/*
 * Takes the AUTO chips of the Clean panel's analysis tools through waiting, analysing and ready,
 * and checks their text, width, tooltip and progress, the hook calls and the poll timer. A test
 * writes the rig's analyzer state and media count directly, then clicks a chip or runs ticks, so
 * the values must be in place before the action that reads them. takeCalls() hands over the calls
 * made since it was last asked, which makes the order of the checks matter. A result is applied
 * when the lane showed its analysis running, not when a finished map turns up.
 */
#include <gtest/gtest.h>

#include "ui/sections/CleanLaneRig.h"

namespace
{
using namespace AnalyzerStates;

/** The tooltip as the face it belongs to: "idle", "waiting", "analysing", else the text itself. */
juce::String tooltipFace (CleanTool tool, const juce::String& tooltip)
{
    if (tooltip == TrackAutoLaneTexts::idleTooltip (tool))
        return "idle";
    if (tooltip == TrackAutoLaneTexts::waitingTooltip (tool))
        return "waiting";
    if (tooltip == TrackAutoLaneTexts::analysingTooltip (tool))
        return "analysing";
    // An unknown tooltip comes back whole, so that a failed comparison prints what the chip really
    // said.
    return tooltip;
}

// The waiting chip keeps this text while too little is captured: in the scripts 0.2 s and 0.3 s
// still show it, while 1.2 s shows "REC 1s".
const juce::String play = TrackAutoLaneTexts::playText();
} // namespace

// A wait can end in two ways. Captured audio starts the analysis once there is at least half a
// second of it and it has stayed still for five polls; media starts it after the look-up made at
// the 30th waiting tick has found some. A click tries both at once, media before capture, and the
// lane waits if neither will do.
TEST (CleanSectionLanes, TheWaitingLaneStartsFromTheCaptureOrTheMedia)
{
    // Each step sets the Deroom analyzer (state, progress, captured seconds) and what the look-up finds, then clicks
    // the chip, runs ticks of the poll timer or waits for the background look-up; then the chip, its tooltip and
    // progress, the hook calls since the last step and whether the timer runs.
    enum Action
    {
        click,
        tick,
        awaitLookUp
    };
    struct Step
    {
        Action action;
        int times;
        int state;
        // Captured seconds are shown whole, cut off and not rounded: 4.7 gives "REC 4s".
        float progress, captured;
        // What a look-up finds from this step on. The number reaches the hook call, so "roomMedia
        // 2" shows that the items came from the re-check and not from the click's own look-up,
        // which found 0.
        int media;
        juce::String chip, tooltip;
        // 0 while the lane is idle or waiting. A started analysis shows 0.01 even while the
        // analyzer still reports 0, so a running one can be told from none.
        float chipProgress;
        // Empty means that no hook may have been called, which is how the steps before a start
        // show that the lane did not start too early.
        const char* calls;
        bool timer;
    };
    // In the first script 4.7 s is growth over 1.2 s, so the still polls are counted from there.
    // The polls after it rise by 0.0004 s, too little to count as growth: 4.7004, 4.7008, 4.7012,
    // 4.7016 and 4.702 make five still polls, and the fifth starts roomCapture. A test for exact
    // equality would not start here.
    const struct
    {
        const char* what;
        // The steps of a script share one rig, so poll counts carry over. In the second script
        // four ticks at 2.0 s are one growth and three still polls, and five at 2.5 s are one
        // growth and four still polls. Without the reset the count would reach five inside that
        // second group; with it, the next tick is the fifth.
        std::vector<Step> steps;
    } scripts[] = {
        { "nothing captured, then played and stopped",
          {
              { click, 1, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
              { tick, 1, capturing, 0.0f, 1.2f, 0, "REC 1s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.7f, 0, "REC 4s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.7004f, 0, "REC 4s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.7008f, 0, "REC 4s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.7012f, 0, "REC 4s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.7016f, 0, "REC 4s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 4.702f, 0, "READING...", "analysing", 0.01f, "roomCapture", true },
              { tick, 1, analysing, 0.5f, 4.702f, 0, "50%", "analysing", 0.5f, "", true },
          } },
        { "growth resets the still polls",
          {
              { click, 1, idle, 0.0f, 0.2f, 0, play, "waiting", 0.0f, "", true },
              { tick, 4, idle, 0.0f, 2.0f, 0, "REC 2s", "waiting", 0.0f, "", true },
              { tick, 5, idle, 0.0f, 2.5f, 0, "REC 2s", "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 2.5f, 0, "READING...", "analysing", 0.01f, "roomCapture", true },
          } },
        { "media found at the 30th waiting tick",
          {
              { click, 1, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
              { tick, 29, idle, 0.0f, 0.3f, 2, play, "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 0.3f, 2, play, "waiting", 0.0f, "", true },
              { awaitLookUp, 1, idle, 0.0f, 0.3f, 2, play, "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 0.3f, 2, "READING...", "analysing", 0.01f, "roomMedia 2", true },
          } },
        { "a re-check that finds nothing keeps waiting",
          {
              { click, 1, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
              { tick, 30, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
              { awaitLookUp, 1, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
              { tick, 1, idle, 0.0f, 0.0f, 0, play, "waiting", 0.0f, "", true },
          } },
        { "click with media",
          {
              { click, 1, idle, 0.0f, 3.0f, 1, "READING...", "analysing", 0.01f, "roomMedia 1", true },
          } },
        { "click with half a second captured",
          {
              { click, 1, idle, 0.0f, 0.5f, 0, "READING...", "analysing", 0.01f, "roomCapture", true },
          } },
        { "click with a little less",
          {
              { click, 1, idle, 0.0f, 0.49f, 0, play, "waiting", 0.0f, "", true },
          } },
        { "an analysis that ends without a map",
          {
              { click, 1, idle, 0.0f, 0.0f, 3, "READING...", "analysing", 0.01f, "roomMedia 3", true },
              { tick, 1, analysing, 0.3f, 0.0f, 3, "30%", "analysing", 0.3f, "", true },
              { tick, 1, idle, 0.0f, 0.0f, 3, "AUTO", "idle", 0.0f, "", false },
          } },
    };

    for (const auto& script : scripts)
    {
        // A fresh rig for each script, because the still polls and the waiting ticks up to the
        // 30th must be counted from zero.
        CleanLaneRig rig;
        rig.select (CleanTool::deroom);
        auto& chip = rig.panel->getAutoChip (CleanTool::deroom);
        int stepNumber = 0;
        for (const auto& step : script.steps)
        {
            // With several ticks in one step these values stay the same throughout, so only the
            // first of the ticks can see the capture grow.
            rig.room.state = step.state;
            rig.room.progress = step.progress;
            rig.room.capturedSeconds = step.captured;
            rig.mediaItems = step.media;
            // onClick() runs the lane's handler before the next line. triggerClick() would send
            // the click through the message queue, and the checks below would come too early.
            if (step.action == click)
                chip.onClick();
            else if (step.action == tick)
                rig.tick (step.times);
            else
                EXPECT_TRUE (rig.lookUpFinishes (CleanTool::deroom));

            const auto where = juce::String (script.what) + ", step " + juce::String (++stepNumber);
            EXPECT_EQ (chip.getButtonText(), step.chip) << where;
            // The text changes between "AUTO", "REC 4s" and "READING...", so the width has to be
            // set anew with it.
            EXPECT_EQ (chip.getWidth(), ChipButton::widthForText (step.chip)) << where << ": the chip fits its text";
            EXPECT_EQ (tooltipFace (CleanTool::deroom, chip.getTooltip()), step.tooltip) << where;
            EXPECT_FLOAT_EQ (chip.progress, step.chipProgress) << where;
            EXPECT_EQ (rig.takeCalls(), step.calls) << where;
            EXPECT_EQ (rig.polling(), step.timer) << where;
        }
    }
}

TEST (CleanSectionLanes, TheAnalysingFaceShowsTheProgressFromTheLanesFirstStep)
{
    const struct
    {
        CleanTool tool;
        float progress;
        const char* chip;
        float chipProgress;
    } cases[] = {
        { CleanTool::deroom, 0.009f, "READING...", 0.01f },
        { CleanTool::deroom, 0.01f, "1%", 0.01f },
        { CleanTool::deBreath, 0.04f, "READING...", 0.04f },
        { CleanTool::deBreath, 0.05f, "5%", 0.05f },
        { CleanTool::denoise, 0.5f, "50%", 0.5f },
        { CleanTool::click, 0.0f, "READING...", 0.01f },
        { CleanTool::click, 1.0f, "100%", 1.0f },
    };
    for (const auto& c : cases)
    {
        CleanLaneRig rig;
        // Nothing is clicked here: a tick that finds the analyzer running is enough to bring up
        // the analysing face.
        rig.analysisOf (c.tool).state = analysing;
        rig.analysisOf (c.tool).progress = c.progress;
        rig.tick();
        auto& chip = rig.panel->getAutoChip (c.tool);
        const auto what = juce::String ((int) c.tool) + " at " + juce::String (c.progress);
        EXPECT_EQ (chip.getButtonText(), c.chip) << what;
        EXPECT_FLOAT_EQ (chip.progress, c.chipProgress) << what;
    }
}

// Deroom shows its region count, but with 0 regions falls back to the amount, "25% SET". Denoise
// shows the amount even with 7 regions, and Click shows its count even at 0. The tooltips cut off
// decimals, 180.6 ms to 180 and 12.5% to 12, while the hooks get the full values; the SNR is
// rounded, 23.46 to 23.5.
TEST (CleanSectionLanes, AReadyAnalysisShowsItsResultAndAppliesItOnce)
{
    const struct
    {
        CleanTool tool;
        int regions;
        float amount, tailMs, rt60, presence, smoothMs, snrDb;
        const char* chip;
        const char* tooltip;
        // Apply comes before stop. De-Breath expects no call, as its lane shows the map without
        // setting any amounts.
        const char* calls;
    } cases[] = {
        { CleanTool::deroom, 3, 0.25f, 180.6f, 0.45f, 0, 0, 0, "3 FOUND", "3 room tail regions. RT60=0.45s, Amount=25%, Tail=180ms. Click to reset.", "roomApply 0.250 180.600, roomStop" },
        { CleanTool::deroom, 0, 0.25f, 180.6f, 0.45f, 0, 0, 0, "25% SET", "RT60=0.45s. Auto-set Amount=25%, Tail=180ms. Click to reset.", "roomApply 0.250 180.600, roomStop" },
        { CleanTool::deroom, 1, 0.125f, 95.0f, 1.0f, 0, 0, 0, "1 FOUND", "1 room tail regions. RT60=1.00s, Amount=12%, Tail=95ms. Click to reset.", "roomApply 0.125 95.000, roomStop" },
        { CleanTool::denoise, 7, 0.4f, 0, 0, 0.62f, 55.9f, 23.46f, "40% SET", "SNR=23.5dB. Amount=40%, Presence=62%, Smooth=55ms. Click to reset.", "noiseApply 0.400 0.620 55.900, noiseStop" },
        { CleanTool::click, 0, 0.3f, 0, 0, 0, 0, 0, "0 FOUND", "0 click regions detected. Auto-set sensitivity=30%. Click to reset.", "clickApply 0.300, clickStop" },
        { CleanTool::deBreath, 12, 0, 0, 0, 0, 0, 0, "12 FOUND", "De-Breath analysis ready - 12 breath regions mapped. Controls are unlocked; click AUTO again to reset the map.", "" },
    };
    for (const auto& c : cases)
    {
        CleanLaneRig rig;
        // The one amount goes to the room, the noise and the click results alike, so the expected
        // calls also show that no other tool's result was applied.
        rig.found.roomAmount = c.amount;
        rig.found.roomTailMs = c.tailMs;
        rig.found.rt60Seconds = c.rt60;
        rig.found.noiseAmount = c.amount;
        rig.found.noisePresence = c.presence;
        rig.found.noiseSmoothMs = c.smoothMs;
        rig.found.snrDb = c.snrDb;
        rig.found.clickSensitivity = c.amount;
        auto& analyzer = rig.analysisOf (c.tool);
        analyzer.state = analysing;
        // The lane has to show the analysis running before the state turns ready; otherwise the
        // result counts as a restored map and nothing is applied.
        switch (c.tool)
        {
            case CleanTool::deroom: rig.panel->showRoomAnalyzingUI(); break;
            case CleanTool::denoise: rig.panel->showNoiseAnalyzingUI(); break;
            case CleanTool::click: rig.panel->showClickAnalyzingUI(); break;
            case CleanTool::deBreath:
            case CleanTool::gate: rig.panel->showAnalyzingUI(); break;
        }
        // The count is stored before the state, so it is there when a poll finds the map ready.
        analyzer.regionCount = c.regions;
        analyzer.state = ready;
        rig.tick();

        auto& chip = rig.panel->getAutoChip (c.tool);
        EXPECT_EQ (chip.getButtonText(), c.chip) << c.chip;
        EXPECT_EQ (chip.getTooltip(), c.tooltip) << c.chip;
        EXPECT_EQ (chip.progress, 0.0f) << c.chip;
        EXPECT_EQ (rig.takeCalls(), c.calls) << c.chip;
        EXPECT_FALSE (rig.polling()) << c.chip;

        // The timer has stopped, so the polls are called by hand while the analyzer is still
        // ready. A second apply would overwrite what the user has turned since.
        rig.panel->pollRoomAnalyzer();
        rig.panel->pollNoiseAnalyzer();
        rig.panel->pollClickAnalyzer();
        rig.panel->pollBreathAnalyzer();
        EXPECT_EQ (rig.takeCalls(), "") << c.chip << ": applied once";
    }
}

TEST (CleanSectionLanes, AClickResetsAResultAndIsIgnoredWhileAnalysing)
{
    CleanLaneRig rig;
    rig.mediaItems = 1;
    auto& chip = rig.panel->getAutoChip (CleanTool::denoise);
    chip.triggerClick();
    // triggerClick() posts the click as a message, so the loop has to run before the lane has seen
    // it.
    MessagePump::runFor (20);
    ASSERT_EQ (rig.takeCalls(), "noiseMedia 1");

    rig.noise.progress = 0.2f;
    rig.tick();
    chip.onClick();
    EXPECT_EQ (rig.takeCalls(), "") << "no cancel";
    EXPECT_EQ (chip.getButtonText(), "20%");

    rig.noise.state = ready;
    rig.tick();
    // The noise amount is still at its default of 0, hence 0%. The takeCalls() below drops the
    // apply and stop calls, so that the reset is checked alone.
    ASSERT_EQ (chip.getButtonText(), "0% SET");
    rig.takeCalls();

    chip.onClick();
    EXPECT_EQ (rig.takeCalls(), "noiseReset");
    EXPECT_EQ (chip.getButtonText(), "AUTO");
    EXPECT_EQ (tooltipFace (CleanTool::denoise, chip.getTooltip()), "idle");
    EXPECT_FALSE (rig.polling());

    // Capturing is Idle to a click: the lane asks for the media again.
    rig.noise.state = capturing;
    chip.onClick();
    EXPECT_EQ (rig.takeCalls(), "noiseMedia 1");
}

TEST (CleanSectionLanes, TheTimerRunsExactlyWhileSomethingIsPending)
{
    CleanLaneRig rig;
    rig.panel->getAutoChip (CleanTool::deroom).onClick();
    rig.room.capturedSeconds = 3.0f;
    rig.tick (6); // the capture grew once, then stayed still for five polls
    ASSERT_EQ (rig.takeCalls(), "roomCapture");
    EXPECT_FALSE (rig.panel->isAwaitingPlayback (CleanTool::deroom));

    // Media turns up only after the room lane has started from its capture; set before the room's
    // click, it would have been chosen instead.
    rig.mediaItems = 1;
    rig.panel->getAutoChip (CleanTool::click).onClick();
    ASSERT_EQ (rig.takeCalls(), "clickMedia 1");

    // The lanes share one timer. If it stopped with the first finished analysis, the click lane
    // would stay on its analysing face.
    rig.room.state = ready;
    rig.tick();
    EXPECT_TRUE (rig.polling()) << "the click analysis still runs";
    rig.click.state = ready;
    rig.tick();
    EXPECT_FALSE (rig.polling()) << "after a wait that the capture ended, too";
}

// The default suggestions, room amount 0 and click sensitivity 0.5, both differ from the user's
// 0.6, so a wrong apply would show in the parameters.
TEST (CleanSectionLanes, AMapThatTheLaneDidNotShowRunningWritesNothing)
{
    // The user's saved amounts stand over a restored map, which carries the analyzer's default suggestions.
    const auto userAmount = 0.6f;
    {
        CleanLaneRig rig;
        rig.hostSets (ParameterIds::cleanDeroomAmount, userAmount);
        rig.panel->getAutoChip (CleanTool::deroom).onClick();
        ASSERT_TRUE (rig.panel->isAwaitingPlayback (CleanTool::deroom));
        rig.room.state = ready; // the project's map restored during the wait
        rig.tick();
        // The chip shows the map's suggestion of 0% while the parameter keeps 0.6: showing a
        // result and applying it are separate.
        EXPECT_EQ (rig.panel->getAutoChip (CleanTool::deroom).getButtonText(), "0% SET");
        EXPECT_EQ (rig.takeCalls(), "");
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::cleanDeroomAmount), userAmount);
        EXPECT_FALSE (rig.polling());
    }
    {
        // Ready when the editor hands the analyzers over: a fresh panel over ready maps.
        CleanLaneRig rig;
        rig.hostSets (ParameterIds::cleanDeroomAmount, userAmount);
        rig.hostSets (ParameterIds::cleanClickSensitivity, userAmount);
        for (auto* analyzer : { &rig.room, &rig.noise, &rig.click, &rig.breath })
        {
            analyzer->state = ready;
            analyzer->regionCount = 2;
        }
        // Cleared after the host's own changes, so that the count covers what the panel does when
        // it takes over the analyzers.
        rig.gestures.clear();
        rig.panel->setAnalyzers (rig.analyses());
        for (auto tool : analysisTools)
            EXPECT_EQ (rig.panel->getAutoChip (tool).getButtonText(), tool == CleanTool::denoise ? "0% SET" : "2 FOUND") << (int) tool;
        rig.tick();
        EXPECT_EQ (rig.takeCalls(), "");
        EXPECT_EQ (rig.gestures.begun, 0);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::cleanDeroomAmount), userAmount);
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::cleanClickSensitivity), userAmount);
    }
    {
        // An analysis that runs when the analyzers are handed over is the user's: its result is applied.
        CleanLaneRig rig;
        rig.room.state = analysing;
        rig.found.roomAmount = 0.2f;
        rig.panel->setAnalyzers (rig.analyses());
        EXPECT_EQ (rig.panel->getAutoChip (CleanTool::deroom).getButtonText(), "READING...");
        EXPECT_TRUE (rig.polling());
        rig.room.state = ready;
        rig.tick();
        // The 120 ms is the default tail in Found; the test sets nothing but the amount.
        EXPECT_EQ (rig.takeCalls(), "roomApply 0.200 120.000, roomStop");
        EXPECT_FLOAT_EQ (rig.plain (ParameterIds::cleanDeroomAmount), 0.2f);
    }
}

TEST (CleanSectionLanes, AWaitingLanesMediaLookUpDoesNotHoldUpThePolls)
{
    CleanLaneRig rig;
    rig.panel->getAutoChip (CleanTool::click).onClick();
    ASSERT_EQ (rig.lookups.load(), 1) << "the click's own look-up";
    rig.holdLookups = true; // each look-up now takes up to a second
    rig.mediaItems = 2;

    // The 30th tick starts the re-check. Had it run inside the poll, it would be over when tick()
    // returns, and isLookingUpMedia() would be false.
    rig.tick (30);
    EXPECT_TRUE (rig.panel->isLookingUpMedia (CleanTool::click)) << "the re-check runs in the background";
    rig.tick();
    EXPECT_TRUE (rig.panel->isLookingUpMedia (CleanTool::click)) << "the next poll did not wait for it";
    EXPECT_EQ (rig.takeCalls(), "");

    // The finished look-up starts nothing by itself: the next tick collects the 2 items and makes
    // the call. The count of 2 is the click's look-up plus this re-check, so the tick in between
    // started no other.
    rig.releaseLookups.signal();
    ASSERT_TRUE (rig.lookUpFinishes (CleanTool::click));
    EXPECT_EQ (rig.lookups.load(), 2) << "one look-up at a time";
    rig.tick();
    EXPECT_EQ (rig.takeCalls(), "clickMedia 2");
    EXPECT_EQ (rig.panel->getAutoChip (CleanTool::click).getButtonText(), "READING...");
}
