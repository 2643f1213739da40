/*
 * Connects the Mic Pre panel's listening pass to its decision and to the Master AUTO record.
 * install() sets the hooks, and when the panel asks for a result, writeResult() turns the
 * statistics into settings and returns the amount for the scope.
 */
#include "editor/MicPreAutoPass.h"

#include "editor/ListeningPassHooks.h"
#include "editor/MasterAutoRecord.h"
#include "editor/MicPreAutoDecision.h"
#include "parameters/ParameterIds.h"
#include "ui/sections/MicPreSection.h"

MicPreAutoPass::MicPreAutoPass (MicPreSection& micPrePanel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, AutoPassEditorSide editor)
    : panel (micPrePanel), writer (parameters), master (masterAuto), side (std::move (editor))
{
}

void MicPreAutoPass::install()
{
    ListeningPassHooks::install (panel, { startTipText, successText, 5200, failureText }, startTipShown, master.masterMicPreDone, master, side);
    // The callback holds this object's address, so the object must outlive the panel's use of it.
    panel.decideAutoResult = [this] (const AutoPassStats& stats)
    { return writeResult (stats); };
}

float MicPreAutoPass::writeResult (const AutoPassStats& stats)
{
    // Drive and mix are read before anything is written, because the decision holds its proposals
    // against the current values.
    const auto result = MicPreAutoDecision::decide (stats, writer.currentValue (ParameterIds::micPreDrive), writer.currentValue (ParameterIds::micPreMix));
    writer.setBool (ParameterIds::micPreOn, true);
    panel.setChoiceParam (ParameterIds::micPreType, result.type);
    panel.setChoiceParam (ParameterIds::micPreMode, result.focus);
    panel.setFloatParam (ParameterIds::micPreDrive, result.drive);
    panel.setFloatParam (ParameterIds::micPreMix, result.mix);
    return MicPreAutoDecision::scopeAmount (result);
}
