/*
 * Gives the master auto sequence its hands and eyes in the editor. The scope's start and revert
 * requests go to the sequence, and MasterAutoSide translates stages and analysis kinds into calls
 * on panels, passes, analyzers and processor actions. It keeps no progress of its own in these
 * methods: each query reads the current state of the part concerned. Stages that use eqAutoPasses
 * dereference it unchecked, so wireEqAndDeEsserAuto has to run before they do.
 */
#include "editor/PluginEditorMasterAuto.h"

#include "ui/common/UiClock.h"

using Stage = MasterAutoSequence::Stage;

namespace
{
CleanTool toolOf (TrackAnalysisKind kind)
{
    // The switch has no default, so a compiler can warn when a new kind is not handled; breath
    // leaves it by break and shares the final return.
    switch (kind)
    {
        case TrackAnalysisKind::room: return CleanTool::deroom;
        case TrackAnalysisKind::noise: return CleanTool::denoise;
        case TrackAnalysisKind::click: return CleanTool::click;
        case TrackAnalysisKind::breath: break;
    }
    return CleanTool::deBreath;
}

/** Calls the hook when it is set; false when it is not. */
template <typename Hook, typename... Args>
bool callIfSet (const Hook& hook, Args&&... args)
{
    if (hook == nullptr)
        return false;
    // Whatever the hook returns is discarded, so true means that it was called, not that its work
    // succeeded.
    hook (std::forward<Args> (args)...);
    return true;
}
} // namespace

void CorvaneAudioProcessorEditor::wireMasterAuto()
{
    // The side is created first because the sequence's constructor is given a reference to it.
    masterAutoSide = std::make_unique<MasterAutoSide> (*this);
    masterAutoSequence = std::make_unique<MasterAutoSequence> (context.parameters, masterAuto, *masterAutoSide);
    scopePanel.onMasterAutoStart = [this]
    { masterAutoSequence->arm(); };
    scopePanel.onMasterAutoRevert = [this]
    { masterAutoSequence->revert(); };
}

// Starts the listening pass of one stage by the same route its panel or pass object offers. The
// timestamp matters only to the two EQ passes; the other stages are started without one.
void CorvaneAudioProcessorEditor::MasterAutoSide::startPass (Stage stage)
{
    auto& panels = editor.panels;
    const auto nowMs = UiClock::current().highResolutionMs();
    switch (stage)
    {
        case Stage::input: panels.input.startAutoAnalyze(); break;
        case Stage::gate:
            // The chip is lit without a notification, so its listeners are not told of the change,
            // and the pass is started by the hook call that follows.
            panels.clean.getGateAutoChip().setToggleState (true, juce::dontSendNotification);
            callIfSet (panels.clean.onGateAutoStart);
            break;
        case Stage::micPre: panels.micPre.startAutoAnalyze(); break;
        case Stage::eq: editor.eqAutoPasses->startTone (nowMs); break;
        case Stage::colour: editor.eqAutoPasses->startColour (nowMs); break;
        case Stage::deEsser: panels.deEsser.requestAutoAnalyze(); break;
        case Stage::dynamics: panels.dynamics.startAutoAnalyze(); break;
        case Stage::tape: panels.tape.startAutoAnalyze(); break;
    }
}

// The counterpart of startPass. Most stages report through their panel's autoArmed, the gate
// through gateAutoPass, and tone and colour through the shared eqAutoPasses object, which tracks
// them separately.
bool CorvaneAudioProcessorEditor::MasterAutoSide::isListening (Stage stage) const
{
    auto& panels = editor.panels;
    switch (stage)
    {
        case Stage::input: return panels.input.autoArmed();
        case Stage::gate: return editor.gateAutoPass.isListening();
        case Stage::micPre: return panels.micPre.autoArmed();
        case Stage::eq: return editor.eqAutoPasses->isToneListening();
        case Stage::colour: return editor.eqAutoPasses->isColourListening();
        case Stage::deEsser: return panels.deEsser.autoArmed();
        case Stage::dynamics: return panels.dynamics.autoArmed();
        case Stage::tape: return panels.tape.autoArmed();
    }
    return false;
}

void CorvaneAudioProcessorEditor::MasterAutoSide::stopColourPass() { editor.eqAutoPasses->stopColour(); }

bool CorvaneAudioProcessorEditor::MasterAutoSide::isEqCleanupRunning() const { return editor.eqAutoPasses->isCleanupRunning(); }

bool CorvaneAudioProcessorEditor::MasterAutoSide::isEqCaptureOn() const
{
    // Asks about the chain in force at this moment, so after a chain change the answer concerns
    // the other chain's capture.
    auto& stages = editor.context.eqAutoDetect;
    return stages.isCollecting (stages.chainInForce());
}

// Cancels detection through the processor's actions; the editor's own cleanup pass is ended
// separately by endEqCleanup.
void CorvaneAudioProcessorEditor::MasterAutoSide::cancelEqAutoDetect() { editor.context.actions.cancelEqAutoDetect(); }

void CorvaneAudioProcessorEditor::MasterAutoSide::endEqCleanup() { editor.eqAutoPasses->endCleanup(); }

// Returns a reference to the live status, not a snapshot. analysisState and capturedSeconds each
// load from it separately, so a pair of their results can straddle a change.
const ZuvovIvez::AnalyzerStatus& CorvaneAudioProcessorEditor::MasterAutoSide::analyzer (TrackAnalysisKind kind) const
{
    auto& analyses = editor.context.analyses;
    switch (kind)
    {
        case TrackAnalysisKind::room: return analyses.room;
        case TrackAnalysisKind::noise: return analyses.noise;
        case TrackAnalysisKind::click: return analyses.click;
        case TrackAnalysisKind::breath: break;
    }
    return analyses.breath;
}

// Always holds a value here, whatever the analyzer's state.
std::optional<int> CorvaneAudioProcessorEditor::MasterAutoSide::analysisState (TrackAnalysisKind kind) const
{
    return analyzer (kind).state.load (std::memory_order_relaxed);
}

float CorvaneAudioProcessorEditor::MasterAutoSide::capturedSeconds (TrackAnalysisKind kind) const
{
    return analyzer (kind).capturedSeconds.load (std::memory_order_relaxed);
}

void CorvaneAudioProcessorEditor::MasterAutoSide::takeResultAgain (TrackAnalysisKind kind) { editor.panels.clean.takeReadyResultAgain (toolOf (kind)); }

void CorvaneAudioProcessorEditor::MasterAutoSide::showAnalysing (TrackAnalysisKind kind)
{
    auto& clean = editor.panels.clean;
    switch (kind)
    {
        case TrackAnalysisKind::room: clean.showRoomAnalyzingUI(); break;
        case TrackAnalysisKind::noise: clean.showNoiseAnalyzingUI(); break;
        case TrackAnalysisKind::click: clean.showClickAnalyzingUI(); break;
        case TrackAnalysisKind::breath: clean.showAnalyzingUI(); break;
    }
}

// Without a finder the list is empty. Without a track name source the finder is still called, with
// an empty name, so it must accept one.
std::vector<TrackMediaInfo> CorvaneAudioProcessorEditor::MasterAutoSide::trackMedia()
{
    auto& clean = editor.panels.clean;
    if (clean.findTrackMedia == nullptr)
        return {};
    return clean.findTrackMedia (clean.getTrackName != nullptr ? clean.getTrackName() : juce::String());
}

// False means that the hook for this kind is not set and nothing was started, which lets the
// caller tell a missing route from one that was taken. The media list is handed on as it is, even
// when empty.
bool CorvaneAudioProcessorEditor::MasterAutoSide::startWithMedia (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& media)
{
    auto& clean = editor.panels.clean;
    switch (kind)
    {
        case TrackAnalysisKind::room: return callIfSet (clean.onRoomAnalyzeMedia, media);
        case TrackAnalysisKind::noise: return callIfSet (clean.onNoiseAnalyzeMedia, media);
        case TrackAnalysisKind::click: return callIfSet (clean.onClickAnalyzeMedia, media);
        case TrackAnalysisKind::breath: return callIfSet (clean.onBreathAnalyzeMedia, media);
    }
    return false;
}

// Same contract as startWithMedia, but these hooks take no arguments.
bool CorvaneAudioProcessorEditor::MasterAutoSide::startFromCapture (TrackAnalysisKind kind)
{
    auto& clean = editor.panels.clean;
    switch (kind)
    {
        case TrackAnalysisKind::room: return callIfSet (clean.onRoomAnalyzeCapture);
        case TrackAnalysisKind::noise: return callIfSet (clean.onNoiseAnalyzeCapture);
        case TrackAnalysisKind::click: return callIfSet (clean.onClickAnalyzeCapture);
        case TrackAnalysisKind::breath: return callIfSet (clean.onBreathAnalyzeCapture);
    }
    return false;
}

// The framework's stopThread with a timeout kills a worker that overruns it; resetAnalysis stops it cooperatively and
// leaves the analyzer Idle with its played capture kept.
void CorvaneAudioProcessorEditor::MasterAutoSide::stopAnalysis (TrackAnalysisKind kind) { editor.context.actions.resetAnalysis (kind); }

void CorvaneAudioProcessorEditor::MasterAutoSide::showWorking (bool working, float progress) { editor.scopePanel.setMasterAutoWorking (working, progress); }

void CorvaneAudioProcessorEditor::MasterAutoSide::offerRevert (bool offered) { editor.scopePanel.setMasterAutoRevertOffer (offered); }

// Uses the same helper as the EQ and de-esser passes, so the scope's input mode and cleared
// history are the same for all of them.
void CorvaneAudioProcessorEditor::MasterAutoSide::listenToFreshInput() { editor.listenToFreshInput(); }

// Goes straight to the bubble, so these messages appear even with cat comments switched off and
// are not held to the interval between lines.
void CorvaneAudioProcessorEditor::MasterAutoSide::say (const juce::String& text, int durationMs) { editor.showCatBubble (text, durationMs); }

// Reads the trim as it stands now; a caller that wants to undo later must keep this value and hand
// it to restoreTrim.
float CorvaneAudioProcessorEditor::MasterAutoSide::learnedTrim() const { return editor.context.learnedOutputTrim.load (std::memory_order_relaxed); }

// The trim is put back through the processor's actions, not by writing the atomic that learnedTrim
// reads.
void CorvaneAudioProcessorEditor::MasterAutoSide::restoreTrim (float trim) { editor.context.actions.restoreAutoLevelTrim (trim); }
