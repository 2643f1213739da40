/*
 * Runs the tone, colour and cleanup passes of the EQ. Tone and colour gather sums from spectrum
 * ticks, then decide and write in their finish methods; cleanup is a job that stepCleanup polls
 * for a result. All three share one parameter writer, one listening light and one highlight, so a
 * pass that ends may have to leave the light on for another. While Master AUTO runs, outcomes go
 * to its record instead of a message, and the end of the tone pass starts the cleanup.
 */
#include "editor/EqAutoPasses.h"

#include "editor/EqCleanupDecision.h"
#include "editor/EqColourDecision.h"
#include "editor/EqToneDecision.h"
#include "parameters/ParameterIds.h"

#include <algorithm>
#include <cmath>

const juce::String EqAutoPasses::toneTip = "EQ AUTO listens to the vocal tone, then sets a conservative Body, Clarity, and Air starting point.";
const juce::String EqAutoPasses::colourTip = "Colour AUTO listens for safe places to add warmth, honey, bite, and silk without forcing hype.";
const juce::String EqAutoPasses::cleanupTip = "Cleanup AUTO is listening for reliable mud and box buildup. Keep clear voice playing; it leaves settings alone when the evidence is weak.";
const juce::String EqAutoPasses::toneFailed = "EQ AUTO needs a few seconds of clear voice. Existing EQ settings were left alone.";
const juce::String EqAutoPasses::toneApplied = "EQ AUTO set a conservative Body, Clarity, and Air starting point.";
const juce::String EqAutoPasses::colourHeard = "Colour AUTO set a voice-specific dynamic sweetening curve with guarded Warm, Honey, Bite, and Silk.";
const juce::String EqAutoPasses::colourStartingPoint = "Colour AUTO set a smart vocal-colour starting point. Play a few seconds of voice to refine it further.";
const juce::String EqAutoPasses::cleanupEndedEarly = "EQ AUTO stopped before it heard enough usable audio. Existing EQ settings were left alone.";
const juce::String EqAutoPasses::cleanupTooWeak = "EQ AUTO did not hear enough usable audio. Existing EQ settings were left alone.";

namespace
{
constexpr int failureMs = 5600;
constexpr int resultMs = 5200;

// The EQ panel's jobs, as `eqMode` numbers them.
constexpr int toneJob = 0;
constexpr int cleanupJob = 1;
constexpr int colourJob = 2;

// The tone amounts are plain values -1..1 that stand for -12..+12 dB.
constexpr float toneDbPerUnit = 12.0f;
} // namespace

EqAutoPasses::EqAutoPasses (juce::AudioProcessorValueTreeState& parameters, EqAutoDetectStages& eqStages, EditorActions& editorActions,
                            MasterAutoRecord& masterAuto, Editor editorHooks)
    : stages (eqStages),
      actions (editorActions),
      master (masterAuto),
      editor (std::move (editorHooks)),
      writer (parameters),
      cleanup (eqStages, editorActions)
{
}

void EqAutoPasses::startTone (double nowMs)
{
    // A second start while listening is ignored, so it neither restarts the clock nor throws away
    // what was heard.
    if (tone.listening)
        return;

    colour.listening = false;
    // Either sign of a detection, from the job or from the stage of its chain, is enough to cancel
    // it; this comes first because endCleanup then abandons the job.
    if (cleanup.isRunning() || stages.isCollecting (cleanup.activeChain()))
        actions.cancelEqAutoDetect();
    // This switches the light off, so it has to come before the light is switched on for the tone
    // pass.
    endCleanup();

    editor.listenToFreshInput();
    tone.start (toneVoicedSeconds, maxSeconds, nowMs * 0.001, editor.spectrumUpdateCount());
    editor.showListening (true);
    if (! masterRuns())
        editor.tipOnce (tipShown, toneTip);
}

// Unlike the other two starts, this one stops nothing: colour can listen beside a tone or cleanup
// pass, whereas starting either of those drops a colour pass.
void EqAutoPasses::startColour (double nowMs)
{
    if (colour.listening)
        return;

    editor.listenToFreshInput();
    colour.start (masterRuns() ? colourMasterVoicedSeconds : colourVoicedSeconds, maxSeconds, nowMs * 0.001, editor.spectrumUpdateCount());
    editor.showListening (true);
    if (! masterRuns())
        editor.tipOnce (tipShown, colourTip);
}

void EqAutoPasses::startCleanup (double nowMs)
{
    if (cleanup.isRunning())
        return;

    // Clearing the flag drops the tone pass without finishTone, so its settings are not written.
    if (tone.listening)
    {
        tone.listening = false;
        editor.showListening (false);
    }
    colour.listening = false;
    cleanup.start (nowMs);
    editor.showListening (true);
    if (! masterRuns())
        editor.tipOnce (tipShown, cleanupTip);
}

// The light goes off whatever else is listening, so a caller that needs it must switch it on again
// afterwards, as startTone does.
void EqAutoPasses::endCleanup()
{
    cleanup.abandon();
    editor.showListening (false);
}

void EqAutoPasses::stopColour()
{
    if (! colour.listening)
        return;
    colour.listening = false;
    // The light is shared, so it stays on while the tone or cleanup pass still needs it.
    if (! tone.listening && ! cleanup.isRunning())
        editor.showListening (false);
}

void EqAutoPasses::lightOffUnlessColourListens()
{
    if (! colour.listening)
        editor.showListening (false);
}

void EqAutoPasses::stepListenPasses (const AutoTickInput& input, const SpectrumSnapshot& spectrum)
{
    // Tone goes first: under Master AUTO its finish can start the cleanup, which clears the colour
    // pass before colour takes its step in this same tick. The pass clock runs in seconds, the
    // cleanup clock in milliseconds.
    if (tone.step (input, spectrum, EqToneDecision::bands()))
        finishTone (input.nowSeconds * 1000.0);
    if (colour.step (input, spectrum, EqColourDecision::bands()))
        finishColour();
}

void EqAutoPasses::finishTone (double nowMs)
{
    lightOffUnlessColourListens();

    // The decision works in dB and the parameters in units of 12 dB: a stored 0.25 goes in as 3
    // dB, and a decided -1.5 dB is written back as -0.125.
    const auto currentDb = [this] (const juce::String& id)
    { return toneDbPerUnit * writer.currentValue (id); };
    const auto amounts = EqToneDecision::decide (tone.sums, { currentDb (ParameterIds::body), currentDb (ParameterIds::clarity), currentDb (ParameterIds::air) });

    // Without a decision nothing is written, which is what lets the failure message say that the
    // settings were left alone.
    if (amounts.has_value())
    {
        writer.setBool (ParameterIds::eqOn, true);
        writer.setBool (ParameterIds::eqAutoGain, true);
        writer.setChoice (ParameterIds::eqMode, toneJob);
        writer.setFloat (ParameterIds::body, amounts->bodyDb / toneDbPerUnit);
        writer.setFloat (ParameterIds::clarity, amounts->clarityDb / toneDbPerUnit);
        writer.setFloat (ParameterIds::air, amounts->airDb / toneDbPerUnit);
        editor.refreshEqOverlay();
        autoFlash = 1.0f;
    }

    if (masterRuns())
        master.masterEqDone = master.masterEqToneConfident = amounts.has_value();
    else
        editor.say (amounts.has_value() ? toneApplied : toneFailed, amounts.has_value() ? resultMs : failureMs);

    // Master AUTO follows the tone pass with the cleanup pass, whatever the tone pass found.
    if (masterRuns() && ! master.masterEqCleanupStarted)
    {
        // Raising the started flag keeps a later tone finish from launching the cleanup again
        // while the flag stands. The tone verdict survives in masterEqToneConfident while
        // masterEqDone drops back to false until cleanupSettled gives the combined answer.
        master.masterEqCleanupStarted = true;
        master.masterEqCleanupDone = false;
        master.masterEqDone = false;
        startCleanup (nowMs);
    }
}

void EqAutoPasses::finishColour()
{
    if (! tone.listening)
        editor.showListening (false);

    // This decision has no empty result, so the colour settings are written however little was
    // heard; the frame count just selects which message follows.
    const auto decided = EqColourDecision::decide (colour.sums, masterRuns());
    writer.setBool (ParameterIds::eqOn, true);
    writer.setChoice (ParameterIds::eqMode, colourJob);
    writer.setFloat (ParameterIds::eqColourWarmth, decided.warmth);
    writer.setFloat (ParameterIds::eqColourHoney, decided.honey);
    writer.setFloat (ParameterIds::eqColourBite, decided.bite);
    writer.setFloat (ParameterIds::eqColourSilk, decided.silk);
    writer.setChoice (ParameterIds::eqColourCharacter, decided.dirty ? 1 : 0);
    editor.refreshEqOverlay();
    autoFlash = 1.0f;

    if (masterRuns())
        master.masterColourDone = true;
    else
        editor.say (colour.sums.frames >= EqColourDecision::minimumFrames ? colourHeard : colourStartingPoint, resultMs);
}

void EqAutoPasses::stepCleanup (double nowMs)
{
    // The cleanup job is not polled while the tone pass listens.
    if (tone.listening)
        return;

    const auto step = cleanup.step (nowMs);
    using Outcome = EqCleanupJob::Outcome;
    // An idle step leaves the light as it is, and a listening colour pass keeps control of it.
    if (! colour.listening && step.outcome != Outcome::idle)
        editor.showListening (step.indicator);

    if (step.outcome == Outcome::endedWithoutResult)
    {
        if (masterRuns())
            cleanupSettled (false);
        else
            editor.say (cleanupEndedEarly, failureMs);
    }
    else if (step.outcome == Outcome::result)
    {
        applyCleanup (step.result);
    }
}

void EqAutoPasses::cleanupSettled (bool accepted)
{
    master.masterEqCleanupDone = true;
    // One confident half is enough: a good tone pass followed by a weak cleanup still counts as
    // done, while a failure of both leaves it false.
    master.masterEqDone = accepted || master.masterEqToneConfident;
}

void EqAutoPasses::applyCleanup (const EqCleanupResult& result)
{
    // The parameter is read back as a float, so the voice range is rounded to the nearest integer
    // rather than truncated; 1.9999 becomes 2.
    const auto decision = EqCleanupDecision::decide (result, { writer.currentValue (ParameterIds::mud), writer.currentValue (ParameterIds::box),
                                                               writer.currentValue (ParameterIds::cleanupQ),
                                                               (int) std::lround (writer.currentValue (ParameterIds::voiceRange)) });
    if (! decision.has_value())
    {
        if (masterRuns())
            cleanupSettled (false);
        else
            editor.say (cleanupTooWeak, resultMs);
        return;
    }

    writer.setBool (ParameterIds::eqOn, true);
    writer.setChoice (ParameterIds::eqMode, cleanupJob);
    // The centres move only when the decision asks for it, and before the new amounts and Q are
    // written.
    if (decision->retune.has_value())
        retune (decision->retune->tune, decision->retune->mudHz, decision->retune->boxHz);
    writer.setFloat (ParameterIds::mud, decision->mud);
    writer.setFloat (ParameterIds::box, decision->box);
    writer.setFloat (ParameterIds::cleanupQ, decision->q);

    // The marked centres are those the detection found, whether or not a retune took place.
    autoCentresHz = { result.mudHz, result.boxHz };
    autoFlash = 1.0f;
    if (masterRuns())
        cleanupSettled (true);
}

void EqAutoPasses::retune (float tune, float mudHz, float boxHz)
{
    writer.setFloat (ParameterIds::cleanupTune, tune);
    // Both chains get the same centres, whichever of them the detection listened to, so the live
    // and post stages agree.
    for (const auto chain : { EqAutoDetectStages::Chain::live, EqAutoDetectStages::Chain::post })
        stages.setCleanupCentres (chain, mudHz, boxHz);
}

// Each call takes off a fixed step, so the highlight fades linearly from 1, and the floor stops it
// at exactly 0.
void EqAutoPasses::decayHighlight() noexcept
{
    autoFlash = std::max (autoFlash - highlightDecay, 0.0f);
}
