/*
 * Connects the Input panel to its AUTO decision and to the mascot. install sets the callbacks
 * once; after that the panel drives everything, calling writeResult through decideAutoResult for
 * an accepted pass and the shared hooks at its start and end. Parameters are read through reader
 * but written through the panel.
 */
#include "editor/InputAutoPass.h"

#include "editor/InputAutoDecision.h"
#include "editor/ListeningPassHooks.h"
#include "editor/MasterAutoRecord.h"
#include "parameters/ParameterIds.h"
#include "ui/sections/InputSection.h"

InputAutoPass::InputAutoPass (InputSection& inputPanel, juce::AudioProcessorValueTreeState& parameters, MasterAutoRecord& masterAuto, AutoPassEditorSide editor)
    : panel (inputPanel), reader (parameters), master (masterAuto), side (std::move (editor))
{
}

void InputAutoPass::install()
{
    // The callbacks set here capture this, so the object must outlive the panel's use of them.
    panel.onShortcutChosen = [this] (const juce::String& chip)
    {
        if (const auto lines = shortcutLines (chip); ! lines.isEmpty())
            side.catLine (lines);
    };
    // startTipShown and masterInputDone are passed by reference, so the hooks change these members
    // directly.
    ListeningPassHooks::install (panel, { startTipText, successText, successMs, failureText }, startTipShown, master.masterInputDone, master, side);
    panel.decideAutoResult = [this] (const AutoPassStats& stats)
    { return writeResult (stats); };
}

float InputAutoPass::writeResult (const AutoPassStats& stats)
{
    // The current gain is read before anything is written, because a close one is kept: at 4 dB, a
    // decision of 4.5 changes nothing.
    const float gainDb = InputAutoDecision::gainToWrite (stats, panel.autoListen().noiseFloorDb, reader.currentValue (ParameterIds::inputGainDb));
    panel.setBoolParam (ParameterIds::inputEnabled, true);
    panel.setFloatParam (ParameterIds::inputGainDb, gainDb);
    panel.setBoolParam (ParameterIds::inputHpfEnable, true);
    panel.setFloatParam (ParameterIds::inputHpfHz, InputAutoDecision::highPassHz);
    panel.setBoolParam (ParameterIds::inputLpfEnable, false);
    panel.setFloatParam (ParameterIds::inputLpfHz, InputAutoDecision::lowPassHz);
    // Uses the gain actually written, which may be the held one rather than the fresh decision.
    return InputAutoDecision::scopeAmount (gainDb);
}

juce::StringArray InputAutoPass::shortcutLines (const juce::String& chip)
{
    // The comparison is exact, including case; unmatched text gives an empty list, and the caller
    // then stays silent.
    if (chip == "FLAT")
        return { "Input filters are flat. Good when the recording is already clean or you want the full bandwidth through the chain." };
    if (chip == "LOWCUT")
        return { "LOWCUT removes sub rumble before the chain. A solid first move for close vocal mics." };
    if (chip == "PHONE")
        return { "PHONE narrows the band for comms, lo-fi voice, or fitting a vocal behind a dense mix." };
    return {};
}
