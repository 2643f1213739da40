/*
 * Drives a run as a state machine over the shared record, advanced by step() on each tick. arm()
 * saves the state and starts the input and De-Esser passes; step() then opens the chain stage,
 * repeats requests where needed, opens the output stage and calls finish(). The passes report
 * through flags in the record, which are read back here by doneFlag() and momentAt(). The snapshot
 * outlives the run so that revert() can use it, while abandonForClose() restores it at once when a
 * run is cut short.
 */
#include "editor/MasterAutoSequence.h"

#include "bridge/AnalyzerStatus.h"
#include "parameters/ParameterIds.h"
#include "state/StateProperties.h"
#include "ui/common/UiClock.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace MasterAutoDecision;

constexpr TrackAnalysisKind slowAnalyses[] = { TrackAnalysisKind::room, TrackAnalysisKind::noise, TrackAnalysisKind::click };

double nowSeconds() { return UiClock::current().highResolutionMs() * 0.001; }
} // namespace

const char* MasterAutoSequence::nameOf (Stage stage)
{
    // Indexed by the enum's value, so the names must keep the order of Stage.
    constexpr const char* names[] = { "input", "gate", "mic pre", "EQ", "colour", "de-esser", "dynamics", "tape" };
    return names[(size_t) stage];
}

MasterAutoSequence::MasterAutoSequence (juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, Surroundings& surroundings)
    : tree (parameters), record (masterAuto), around (surroundings), writer (parameters)
{
}

bool& MasterAutoSequence::doneFlag (Stage stage) const noexcept
{
    // Pointers to members, again in the order of Stage; a swapped pair would credit one stage with
    // another's result.
    constexpr bool MasterAutoRecord::*flags[] = { &MasterAutoRecord::masterInputDone, &MasterAutoRecord::masterGateDone,
                                                  &MasterAutoRecord::masterMicPreDone, &MasterAutoRecord::masterEqDone,
                                                  &MasterAutoRecord::masterColourDone, &MasterAutoRecord::masterDeEsserDone,
                                                  &MasterAutoRecord::masterDynamicsDone, &MasterAutoRecord::masterTapeDone };
    return record.*flags[(size_t) stage];
}

bool MasterAutoSequence::isOn (const char* id) const { return writer.currentValue (id) >= 0.5f; }

void MasterAutoSequence::arm()
{
    if (record.masterAutoActive)
        return;

    // The trim is put into the state before the copy so that the snapshot carries it;
    // restoreSnapshot() reads it back from there.
    tree.state.setProperty (StateProperties::outputAutoTrim, (double) around.learnedTrim(), nullptr);
    auto snapshot = tree.copyState();

    // A fresh record drops the done flags, snapshot and revert deadline of the previous run. The
    // new snapshot was copied before writeArmSettings() changes anything, so a revert leads back
    // to the user's own settings.
    record = MasterAutoRecord {};
    record.masterSnapshot = std::move (snapshot);
    around.offerRevert (false);
    record.masterAutoActive = true;
    record.masterStartTime = nowSeconds();
    around.showWorking (true, 0.01f);

    writeArmSettings();
    endEqDetection();
    around.listenToFreshInput();
    around.startPass (Stage::input);

    around.startPass (Stage::deEsser);
    // The pass started here counts as the first request, which the limit in deEsserRequestDue()
    // relies on.
    record.masterDeEsserRequests = 1;
    record.masterDeEsserRequestTime = record.masterStartTime;

    startAnalysesAtArm();
    around.say (armedText, armedMs);
}

void MasterAutoSequence::writeArmSettings()
{
    using namespace ParameterIds;
    for (const auto* id : { inputEnabled, cleanOn })
        writer.setBool (id, true);
    writer.setChoice (cleanModeView, 0);
    for (const auto* id : { micPreOn, micPreAutoGain, eqOn })
        writer.setBool (id, true);
    writer.setBool (deesserOn, false);
    for (const auto* id : { dynamicsOn, dynAutoGain, tapeOn, tapeAutoGain, outputOn, limiterOn })
        writer.setBool (id, true);
    writer.setFloat (limiterCeilingDb, -1.0f);
    writer.setFloat (limiterReleaseMs, 80.0f);
    writer.setFloat (limiterLookaheadMs, 2.0f);
    // Matching stays off until startOutputStage() turns it on.
    writer.setBool (outputAutoLevel, false);
}

void MasterAutoSequence::endEqDetection()
{
    if (around.isEqCleanupRunning() || around.isEqCaptureOn())
        around.cancelEqAutoDetect();
    around.endEqCleanup();
}

void MasterAutoSequence::startAnalysesAtArm()
{
    for (const auto kind : slowAnalyses)
    {
        const auto state = around.analysisState (kind);
        if (! state.has_value())
            continue;

        switch (analysisAtArm (*state))
        {
            case AnalysisAtArm::takeResultAgain: around.takeResultAgain (kind); break;
            case AnalysisAtArm::showProgress: around.showAnalysing (kind); break;
            case AnalysisAtArm::start:
            {
                const auto media = around.trackMedia();
                const auto source = analysisSource (! media.empty(), around.capturedSeconds (kind));
                // Only the chosen source is tried: if the start from media returns false, the
                // capture is not used instead, and the panel shows no progress.
                const auto started = (source == AnalysisSource::media && around.startWithMedia (kind, media))
                                     || (source == AnalysisSource::capture && around.startFromCapture (kind));
                if (started)
                    around.showAnalysing (kind);
                break;
            }
        }
    }
}

MasterAutoDecision::Moment MasterAutoSequence::momentAt (double now) const
{
    bool busy = false;
    for (const auto stage : stages)
        busy = busy || around.isListening (stage);

    bool analysing = false;
    // An empty optional compares unequal to Analysing, so a kind without an analyzer never holds
    // the run up.
    for (const auto kind : slowAnalyses)
        analysing = analysing || around.analysisState (kind) == ZuvovIvez::AnalyzerState::Analysing;
    const auto slowWork = analysing || around.isEqCleanupRunning() || around.isEqCaptureOn();

    bool allDone = true;
    for (const auto stage : stages)
        allDone = allDone && doneFlag (stage);

    Moment moment;
    // The tick's time comes from the caller and the start time from the clock, so a difference
    // below zero is held at 0.
    moment.t = std::max (now - record.masterStartTime, 0.0);
    moment.t2 = record.masterStage2Started ? std::max (now - record.masterStage2Time, 0.0) : 0.0;
    // Before the output stage its start time is 0 and this value is meaningless; the decisions
    // look at outputStageStarted first.
    moment.t3 = std::max (now - record.masterOutputStageTime, 0.0);
    moment.chainStageStarted = record.masterStage2Started;
    moment.outputStageStarted = record.masterOutputStageStarted;
    moment.busy = busy || slowWork;
    moment.allDone = allDone;
    moment.extraTime = extraTimeFor (slowWork);
    return moment;
}

void MasterAutoSequence::step (double nowMs)
{
    if (! record.masterAutoActive)
        return;

    const auto now = nowMs * 0.001;
    // Done before the moment is taken, so that the tick which opens the chain stage already sees
    // it started, with t2 at 0.
    if (! record.masterStage2Started && chainStageDue (std::max (now - record.masterStartTime, 0.0), around.isListening (Stage::input)))
        startChainStage (now);

    const auto moment = momentAt (now);
    if (! record.masterOutputStageStarted)
    {
        const DeEsserState deEsser { record.masterDeEsserDone, record.masterDeEsserConfident, around.isListening (Stage::deEsser),
                                     record.masterDeEsserRequests, now - record.masterDeEsserRequestTime };
        if (deEsserRequestDue (moment, deEsser))
        {
            // Cleared because the earlier report lacked confidence; the stage counts as unfinished
            // until the new pass reports.
            record.masterDeEsserDone = false;
            requestDeEsser (now);
        }
        if (retryDue (moment, record.masterRetryDone))
        {
            // Set before the passes restart, which limits a run to a single retry.
            record.masterRetryDone = true;
            retryUnfinishedStages();
        }
    }

    around.showWorking (true, progress (moment));

    if (outputStageDue (moment))
        startOutputStage (now);

    // The parameter itself tells whether matching still runs: startOutputStage() switches it on,
    // and finding it off later counts as matching ended.
    const auto matching = isOn (ParameterIds::outputAutoLevel);
    // startOutputStage() may have just run, so the flag and t3 are taken again. On that tick t3 is
    // 0, and only the 39 s limit can end the run.
    auto finishMoment = moment;
    finishMoment.outputStageStarted = record.masterOutputStageStarted;
    finishMoment.t3 = std::max (now - record.masterOutputStageTime, 0.0);
    if (finishDue (finishMoment, matching))
        finish (nowMs, record.masterOutputStageStarted);
}

void MasterAutoSequence::startChainStage (double now)
{
    record.masterStage2Started = true;
    record.masterStage2Time = now;
    for (const auto stage : { Stage::gate, Stage::micPre, Stage::eq, Stage::colour })
        around.startPass (stage);
    // The pass from the arm is kept if it still listens or has already reported with confidence;
    // otherwise the De-Esser is asked again, which brings the count to 2.
    if (! around.isListening (Stage::deEsser) && ! record.masterDeEsserConfident)
    {
        record.masterDeEsserDone = false;
        requestDeEsser (now);
    }
    around.startPass (Stage::dynamics);
    around.startPass (Stage::tape);
}

void MasterAutoSequence::requestDeEsser (double now)
{
    around.startPass (Stage::deEsser);
    ++record.masterDeEsserRequests;
    record.masterDeEsserRequestTime = now;
}

void MasterAutoSequence::retryUnfinishedStages()
{
    for (const auto stage : stages)
    {
        if (doneFlag (stage))
            continue;
        // The EQ stage keeps progress of its own beside the done flag, and it is cleared so that
        // the retry does not start from a half-finished state.
        if (stage == Stage::eq)
        {
            record.masterEqToneConfident = false;
            record.masterEqCleanupStarted = false;
            record.masterEqCleanupDone = false;
        }
        // This pass may have been requested earlier on the same tick, so one that listens is left
        // alone.
        if (stage == Stage::deEsser && around.isListening (Stage::deEsser))
            continue;
        around.startPass (stage);
    }
}

void MasterAutoSequence::startOutputStage (double now)
{
    record.masterOutputStageStarted = true;
    record.masterOutputStageTime = now;
    writer.setBool (ParameterIds::outputOn, true);
    writer.setBool (ParameterIds::limiterOn, true);
    if (auto* matching = tree.getParameter (ParameterIds::outputAutoLevel))
        ParameterGestureWriter::writeInGesture (*matching, 1.0f);
}

void MasterAutoSequence::finish (double nowMs, bool outputStageStarted)
{
    juce::StringArray notDone;
    for (const auto stage : stages)
        if (! doneFlag (stage))
            notDone.add (nameOf (stage));

    // The done flags stay as the passes left them until the next arm; passes still listening report as usual.
    record.masterAutoActive = false;
    // The snapshot is left out of this clearing because revert() still needs it.
    record.masterOutputStageStarted = false;
    record.masterStage2Started = false;
    record.masterStage2Time = 0.0;
    record.masterRetryDone = false;
    record.masterDeEsserConfident = false;
    record.masterDeEsserRequests = 0;
    record.masterDeEsserRequestTime = 0.0;
    record.masterStartTime = 0.0;
    record.masterOutputStageTime = 0.0;
    record.masterEqToneConfident = false;
    record.masterEqCleanupStarted = false;
    record.masterEqCleanupDone = false;
    around.stopColourPass();

    const auto matching = isOn (ParameterIds::outputAutoLevel);
    // Matched means that the output stage was reached and its switch went off before the end; a
    // run stopped by the time limit in an earlier stage does not count.
    const auto matched = outputStageStarted && ! matching;
    // Matching that is still on is switched off, so it does not carry on after the run.
    if (! matched && matching)
        writer.setBool (ParameterIds::outputAutoLevel, false);

    around.showWorking (false, 0.0f);

    auto message = endMessage (matched, notDone);
    if (record.masterSnapshot.isValid())
    {
        around.offerRevert (true);
        // On the same millisecond clock as expireRevertOffer(): a run ending at 50000 offers the
        // revert until 70000.
        record.masterRevertDeadlineMs = nowMs + revertOfferMs;
        message << revertSentence;
    }
    around.say (message, endMessageMs (matched, notDone));
}

void MasterAutoSequence::expireRevertOffer (double nowMs)
{
    // A deadline of 0 means no offer, hence the first test. Expiry withdraws the offer but leaves
    // the snapshot in the record.
    if (record.masterRevertDeadlineMs > 0.0 && nowMs >= record.masterRevertDeadlineMs)
    {
        record.masterRevertDeadlineMs = 0.0;
        around.offerRevert (false);
    }
}

void MasterAutoSequence::revert()
{
    if (record.masterAutoActive || ! record.masterSnapshot.isValid())
        return;

    record.masterRevertDeadlineMs = 0.0;
    around.offerRevert (false);
    // The detection is ended before the settings go back, so that it is not left working on top of
    // the restored state.
    if (around.isEqCleanupRunning() || around.isEqCaptureOn())
        around.cancelEqAutoDetect();
    around.endEqCleanup();
    restoreSnapshot();
    around.say (revertedText, revertedMs);
}

void MasterAutoSequence::abandonForClose()
{
    if (! record.masterAutoActive)
        return;

    record.masterAutoActive = false;
    around.stopColourPass();
    around.cancelEqAutoDetect();
    around.endEqCleanup();
    // Only the analyses still at work are stopped: a map that is Ready (from before the run, or restored with the
    // project) is kept.
    for (const auto kind : slowAnalyses)
        if (around.analysisState (kind) == ZuvovIvez::AnalyzerState::Analysing)
            around.stopAnalysis (kind);
    if (record.masterSnapshot.isValid())
        restoreSnapshot();
    record.masterRevertDeadlineMs = 0.0;
    around.showWorking (false, 0.0f);
    around.offerRevert (false);
}

void MasterAutoSequence::restoreSnapshot()
{
    const auto stored = (double) record.masterSnapshot.getProperty (StateProperties::outputAutoTrim, 1.0);
    // A stored trim that is not finite becomes 1, and a finite one is held to the range, so 0
    // becomes 0.000001.
    const auto trim = std::isfinite (stored) ? (float) std::clamp (stored, 1.0e-6, 1024.0) : 1.0f;
    // A ValueTree is a shared handle, so the live state gets a copy of its own instead of the
    // snapshot's nodes.
    tree.replaceState (record.masterSnapshot.createCopy());
    around.restoreTrim (trim);
    // Without a snapshot a second revert() returns early.
    record.masterSnapshot = {};
}
