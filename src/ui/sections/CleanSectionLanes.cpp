// The Clean panel's track analyses: the AUTO chips of De-Breath, Deroom, Denoise and Click, which find the track's
// media, analyse the played capture or wait for the user to play, poll their analysis on a 100 ms timer while
// anything is pending, show its progress and result, and apply what it suggests.

#include "ui/sections/CleanSection.h"

#include "ui/sections/TrackAutoLaneTexts.h"

#include <cmath>
#include <utility>

namespace
{
using ZuvovIvez::AnalyzerState;

constexpr int pollIntervalMs = 100;
/** A waiting lane looks for the track's media again every this many polls (about 3 s). */
constexpr int pollsBetweenMediaChecks = 30;
/** The least capture worth analysing, and how many still polls in a row (about 0.5 s) mean playback stopped. */
constexpr float leastCaptureSeconds = 0.5f;
constexpr int stillPollsBeforeAnalysis = 5;
constexpr float growthBelowWhichStill = 0.001f;

/** The analyzer's state, an append by the audio thread (Capturing) counting as Idle. */
int stateOf (const ZuvovIvez::AnalyzerStatus& analyzer) noexcept
{
    const auto state = analyzer.state.load (std::memory_order_acquire);
    return state == AnalyzerState::Capturing ? (int) AnalyzerState::Idle : state;
}

void showProgress (ChipButton& chip, float progress)
{
    if (chip.progress == progress)
        return;
    chip.progress = progress;
    chip.repaint();
}
} // namespace

void CleanSection::setAnalyzers (const EditorContext::Analyses& analyses)
{
    laneOf (CleanTool::deBreath).analyzer = &analyses.breath;
    laneOf (CleanTool::deroom).analyzer = &analyses.room;
    laneOf (CleanTool::denoise).analyzer = &analyses.noise;
    laneOf (CleanTool::click).analyzer = &analyses.click;
    results.emplace (analyses.results);

    // An analysis that runs while the editor opens (started before it closed, or by Master AUTO) is shown and taken
    // over like one started here; a ready map (restored with the project, or left from before) only shows its face.
    // An idle lane keeps the face the panel was built with.
    for (auto tool : analysisTools)
    {
        const auto state = stateOf (*laneOf (tool).analyzer);
        if (state == AnalyzerState::Analysing)
            showAnalysingFace (tool);
        if (state != AnalyzerState::Idle)
            pollLane (tool);
    }
}

void CleanSection::pollBreathAnalyzer() { pollLane (CleanTool::deBreath); }
void CleanSection::pollRoomAnalyzer() { pollLane (CleanTool::deroom); }
void CleanSection::pollNoiseAnalyzer() { pollLane (CleanTool::denoise); }
void CleanSection::pollClickAnalyzer() { pollLane (CleanTool::click); }

void CleanSection::takeReadyResultAgain (CleanTool tool)
{
    auto& lane = laneOf (tool);
    lane.resultApplied = false;
    lane.applyArmed = true;
    pollLane (tool);
}

void CleanSection::showAnalyzingUI() { showAnalysingFace (CleanTool::deBreath); }
void CleanSection::showRoomAnalyzingUI() { showAnalysingFace (CleanTool::deroom); }
void CleanSection::showNoiseAnalyzingUI() { showAnalysingFace (CleanTool::denoise); }
void CleanSection::showClickAnalyzingUI() { showAnalysingFace (CleanTool::click); }

void CleanSection::timerCallback()
{
    // In the order De-Breath, Deroom, Denoise, Click.
    for (auto tool : analysisTools)
        pollLane (tool);
}

void CleanSection::autoClicked (CleanTool tool)
{
    auto& lane = laneOf (tool);
    if (lane.analyzer == nullptr)
        return;

    const auto state = stateOf (*lane.analyzer);
    if (state == AnalyzerState::Analysing)
        return; // there is no cancel

    const auto hooks = hooksOf (tool);
    if (state == AnalyzerState::Ready)
    {
        // A second click on a result throws it away and locks the tool again.
        if (hooks.reset != nullptr)
            hooks.reset();
        lane.resultApplied = false;
        lane.applyArmed = false;
        showIdleFace (tool);
        endWait (lane);
        stopTimerIfNothingPending();
        return;
    }

    const auto media = findTrackMedia != nullptr ? findTrackMedia (trackName()) : std::vector<TrackMediaInfo> {};
    if (! media.empty() && hooks.analyzeMedia != nullptr)
        hooks.analyzeMedia (media);
    else if (lane.analyzer->capturedSeconds.load() >= leastCaptureSeconds)
    {
        if (hooks.analyzeCapture != nullptr)
            hooks.analyzeCapture();
    }
    else
    {
        beginWait (tool);
        return;
    }
    showAnalysingFace (tool);
}

void CleanSection::pollLane (CleanTool tool)
{
    auto& lane = laneOf (tool);
    if (lane.analyzer == nullptr)
        return;

    const auto state = stateOf (*lane.analyzer);
    const auto progress = lane.analyzer->progress.load();
    if (state == AnalyzerState::Ready)
        handleReadyLane (tool);
    else if (state == AnalyzerState::Analysing)
    {
        showChipText (tool, TrackAutoLaneTexts::analysingText (tool, progress));
        showProgress (lane.autoChip, juce::jlimit (0.01f, 1.0f, progress));
    }
    else if (lane.awaitingPlayback)
        pollWaitingLane (tool);
    else
    {
        // An analysis that ended without a map left its analyzer Idle: AUTO again. One the lane showed running
        // (armed to apply its result) is told about.
        const auto endedWithoutMap = std::exchange (lane.applyArmed, false);
        lane.resultApplied = false;
        showIdleFace (tool);
        stopTimerIfNothingPending();
        if (endedWithoutMap && onAnalysisEndedWithoutMap != nullptr)
            onAnalysisEndedWithoutMap (tool);
    }
}

void CleanSection::pollWaitingLane (CleanTool tool)
{
    auto& lane = laneOf (tool);
    const auto hooks = hooksOf (tool);

    if (auto media = lane.recheck.takeFinished(); media.has_value() && ! media->empty() && hooks.analyzeMedia != nullptr)
    {
        endWait (lane);
        hooks.analyzeMedia (*media);
        showAnalysingFace (tool);
        return;
    }
    if (lane.waitTicks++ >= pollsBetweenMediaChecks - 1)
    {
        // The project may have been saved meanwhile. The look-up reads files for up to 2 s: not on this thread.
        lane.waitTicks = 0;
        lane.recheck.start (findTrackMedia, trackName());
    }

    const auto captured = lane.analyzer->capturedSeconds.load();
    if (captured < leastCaptureSeconds)
        return;

    // A capture that grows by less than a millisecond per poll has stopped (a full one stops growing too).
    if (std::abs (captured - lane.lastCaptureSeconds) < growthBelowWhichStill)
    {
        lane.lastCaptureSeconds = captured;
        if (lane.stableTicks++ >= stillPollsBeforeAnalysis - 1)
        {
            endWait (lane);
            if (hooks.analyzeCapture != nullptr)
                hooks.analyzeCapture();
            showAnalysingFace (tool);
            return;
        }
    }
    else
    {
        lane.stableTicks = 0;
        lane.lastCaptureSeconds = captured;
    }
    showChipText (tool, TrackAutoLaneTexts::recordingText (captured));
}

void CleanSection::handleReadyLane (CleanTool tool)
{
    // A result is taken over once. Only an analysis this lane showed running writes its suggestions: a map restored
    // with the project, or ready when the editor opened, carries the analyzer's defaults, not the user's settings.
    auto& lane = laneOf (tool);
    if (lane.resultApplied)
        return;
    lane.resultApplied = true;
    if (std::exchange (lane.applyArmed, false) && tool != CleanTool::deBreath)
    {
        applySuggestions (tool);
        if (auto* stop = hooksOf (tool).stop; stop != nullptr && *stop != nullptr)
            (*stop)();
    }

    const auto face = TrackAutoLaneTexts::readyFace (tool, resultOf (tool));
    showAtRest (tool, face.chipText, face.tooltip);
    endWait (lane);
    stopTimerIfNothingPending();
    repaint();
}

TrackAutoLaneTexts::Result CleanSection::resultOf (CleanTool tool) const
{
    TrackAutoLaneTexts::Result found;
    found.regions = laneOf (tool).analyzer->regionCount.load();
    if (! results.has_value())
        return found;

    const auto& r = *results;
    if (tool == CleanTool::deroom)
    {
        found.amount = r.room.amount.load();
        found.tailMs = r.room.tailMs.load();
        found.rt60Seconds = r.room.rt60Seconds.load();
    }
    else if (tool == CleanTool::denoise)
    {
        found.amount = r.noise.amount.load();
        found.presence = r.noise.presence.load();
        found.smoothMs = r.noise.smoothMs.load();
        found.snrDb = r.noise.snrDb.load();
    }
    else if (tool == CleanTool::click)
        found.amount = r.click.sensitivity.load();
    return found;
}

void CleanSection::applySuggestions (CleanTool tool)
{
    const auto found = resultOf (tool);
    if (tool == CleanTool::deroom && onRoomApplySuggestions != nullptr)
        onRoomApplySuggestions (found.amount, found.tailMs);
    else if (tool == CleanTool::denoise && onNoiseApplySuggestions != nullptr)
        onNoiseApplySuggestions (found.amount, found.presence, found.smoothMs);
    else if (tool == CleanTool::click && onClickApplySuggestion != nullptr)
        onClickApplySuggestion (found.amount);
}

void CleanSection::beginWait (CleanTool tool)
{
    auto& lane = laneOf (tool);
    lane.awaitingPlayback = true;
    lane.lastCaptureSeconds = 0.0f;
    lane.stableTicks = 0;
    lane.waitTicks = 0;
    lane.recheck.forget();
    showChipText (tool, TrackAutoLaneTexts::playText());
    lane.autoChip.setTooltip (TrackAutoLaneTexts::waitingTooltip (tool));
    startTimer (pollIntervalMs);
}

void CleanSection::endWait (TrackAutoLane& lane)
{
    // However a wait ends, its tick count goes with it: the timer stops only when every lane's count is 0.
    lane.awaitingPlayback = false;
    lane.stableTicks = 0;
    lane.waitTicks = 0;
    lane.recheck.forget();
}

void CleanSection::showIdleFace (CleanTool tool)
{
    showAtRest (tool, "AUTO", TrackAutoLaneTexts::idleTooltip (tool));
}

void CleanSection::showAtRest (CleanTool tool, const juce::String& text, const juce::String& tooltip)
{
    auto& chip = laneOf (tool).autoChip;
    chip.stopSweep();
    showChipText (tool, text);
    chip.setTooltip (tooltip);
    showProgress (chip, 0.0f);
}

void CleanSection::showChipText (CleanTool tool, const juce::String& text)
{
    auto& chip = laneOf (tool).autoChip;
    if (chip.getButtonText() == text)
        return;
    chip.setButtonText (text);
    // A chip is as wide as its text: the header row of the shown tool follows it.
    if (chip.isVisible())
        resized();
}

void CleanSection::showAnalysingFace (CleanTool tool)
{
    auto& lane = laneOf (tool);
    lane.resultApplied = false;
    lane.applyArmed = true;
    showChipText (tool, "READING...");
    lane.autoChip.setTooltip (TrackAutoLaneTexts::analysingTooltip (tool));
    showProgress (lane.autoChip, 0.01f);
    startTimer (pollIntervalMs);
}

bool CleanSection::nothingPending() const noexcept
{
    for (const auto& lane : trackAuto)
        if (lane.awaitingPlayback || lane.waitTicks != 0
            || (lane.analyzer != nullptr && lane.analyzer->state.load() == AnalyzerState::Analysing))
            return false;
    return true;
}

void CleanSection::stopTimerIfNothingPending()
{
    if (nothingPending())
        stopTimer();
}

juce::String CleanSection::trackName() const
{
    return getTrackName != nullptr ? getTrackName() : juce::String();
}

CleanSection::LaneHooks CleanSection::hooksOf (CleanTool tool) noexcept
{
    switch (tool)
    {
        case CleanTool::deroom: return { onRoomAnalyzeCapture, onRoomAnalyzeMedia, onRoomReset, &onRoomStop };
        case CleanTool::denoise: return { onNoiseAnalyzeCapture, onNoiseAnalyzeMedia, onNoiseReset, &onNoiseStop };
        case CleanTool::click: return { onClickAnalyzeCapture, onClickAnalyzeMedia, onClickReset, &onClickStop };
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    return { onBreathAnalyzeCapture, onBreathAnalyzeMedia, onBreathReset, nullptr };
}
