/*
 * Runs one Gate AUTO listen from the chip's click to the written parameters. start switches the
 * gate on, clears the histograms and starts the driver, which hands frames to heardLevels and,
 * through the decide callback, an accepted pass's statistics to writeResult. The driver reports
 * back through the private AutoPassSink overrides, which update the chip and choose between a
 * bubble and the Master AUTO record.
 */
#include "editor/GateAutoPass.h"

#include "editor/GateAutoDecision.h"
#include "editor/MasterAutoRecord.h"
#include "parameters/ParameterIds.h"
#include "ui/common/UiClock.h"
#include "ui/sections/CleanSection.h"

#include <algorithm>

AutoPassSettings GateAutoPass::settings (std::function<void (const AutoListenFrame&)> frameHeard, std::function<float (const AutoPassStats&)> decide)
{
    AutoPassSettings s;
    s.requiredVoicedSeconds = 4.5;
    s.maxSeconds = 10.0;
    s.acceptance = { 32, 10, 3.5f };
    // The floor lets faint voice still add up: 24 frames of weight 0.05 count as 3.6 and pass the
    // required 3.5, where unfloored they would reach only 1.2.
    s.frameWeight = [] (const AutoListenFrame& frame)
    { return std::max (frame.weight, 0.15f); };
    s.frameHeard = std::move (frameHeard);
    s.rejectionLabel = {};
    s.decide = std::move (decide);
    return s;
}

// The callbacks capture this and use heardLevels and writer, so pass is declared after both: it is
// built last and destroyed first.
GateAutoPass::GateAutoPass (CleanSection& cleanPanel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto,
                            std::function<void (const juce::String&, int)> bubble)
    : panel (cleanPanel),
      tree (parameters),
      writer (parameters),
      master (masterAuto),
      say (std::move (bubble)),
      pass (settings ([this] (const AutoListenFrame& frame)
                      { heardLevels.add (frame); },
                      [this] (const AutoPassStats& stats)
                      {
                          // The decision takes effect through these writes. The returned 0 says
                          // nothing about the threshold, and this class ignores scope events.
                          writeResult (stats);
                          return 0.0f;
                      }),
            *this)
{
}

void GateAutoPass::install()
{
    panel.onGateAutoStart = [this]
    { start(); };
}

void GateAutoPass::start()
{
    // A second click during a pass must not clear the levels gathered so far.
    if (pass.isListening())
        return;
    switchOnInGesture (ParameterIds::cleanOn);
    switchOnInGesture (ParameterIds::cleanGateAuto);
    // Emptied before the driver starts, since levels left from an earlier pass would shift the
    // percentiles.
    heardLevels = {};
    pass.start (AutoTickInput::secondsOf (UiClock::current()));
}

void GateAutoPass::switchOnInGesture (const juce::String& id)
{
    // A parameter that is missing or not a bool gives null here and is skipped.
    if (auto* parameter = dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (id)))
        ParameterGestureWriter::writeInGesture (*parameter, 1.0f);
}

void GateAutoPass::writeResult (const AutoPassStats& stats)
{
    const auto decided = GateAutoDecision::decide (stats, heardLevels);
    // The present amount has to be read before it is overwritten below. An amount of 0.4 stands
    // for -52 dB, so a decision of -54 leaves it at 0.4.
    const float thresholdDb = GateAutoDecision::smoothedThresholdDb (decided.thresholdDb, writer.currentValue (ParameterIds::cleanGateAmount));
    writer.setBool (ParameterIds::cleanOn, true);
    writer.setBool (ParameterIds::cleanGateAuto, true);
    writer.setFloat (ParameterIds::cleanGateAmount, GateAutoDecision::amountFor (thresholdDb));
    writer.setFloat (ParameterIds::cleanGateAttackMs, GateAutoDecision::attackMs);
    writer.setFloat (ParameterIds::cleanGateReleaseMs, GateAutoDecision::releaseMs);
}

void GateAutoPass::chipProgress (float progress)
{
    panel.setGateAutoListening (progress > 0.0f, progress);
}

void GateAutoPass::started()
{
    if (! master.masterAutoActive)
        say (listeningText, messageMs);
}

void GateAutoPass::finished (bool settingsWritten)
{
    if (master.masterAutoActive)
    {
        // A Master AUTO run counts the gate as done either way; one that heard too little leaves the gate manual.
        master.masterGateDone = true;
        // start switched the automatic gate on before any voice was heard, so a run without a
        // result has to take that back here.
        if (! settingsWritten)
            writer.setBool (ParameterIds::cleanGateAuto, false);
        return;
    }
    say (settingsWritten ? successText : failureText, messageMs);
}
