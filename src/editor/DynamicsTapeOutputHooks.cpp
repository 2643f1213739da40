/*
 * Fills the callback slots of three panels with closures that lead back to the editor, the Master
 * AUTO record and the parameter writer. Tape and Dynamics each get a switch tip, the shared
 * listening-pass hooks and a decision that returns the amount to report; Output gets a tip and a
 * trim reset. The closures keep a pointer to this object and references to its flags, so it must
 * stay at one address and outlive their use.
 */
#include "editor/DynamicsTapeOutputHooks.h"

#include "editor/DynamicsTapeAutoResults.h"
#include "editor/ListeningPassHooks.h"
#include "editor/MasterAutoRecord.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"

DynamicsTapeOutputHooks::DynamicsTapeOutputHooks (juce::AudioProcessorValueTreeState& parameters, EditorActions& processorActions,
                                                  MasterAutoRecord& masterAutoRecord, AutoPassEditorSide editorSide)
    : writer (parameters), actions (processorActions), masterAuto (masterAutoRecord), editor (std::move (editorSide))
{
}

void DynamicsTapeOutputHooks::installOn (DynamicsSection& dynamics, TapeSection& tape, OutputSection& output)
{
    tape.onLinkChanged = tipWhenOn (tapeLinkTipShown, tapeLinkTip);
    ListeningPassHooks::install (tape, { tapeStartTip, tapeSuccess, 5200, tapeFailure }, tapeStartTipShown, masterAuto.masterTapeDone,
                                 masterAuto, editor);
    // Capturing the parameter by reference binds to the panel itself, so the closure stays valid
    // after installOn returns, for as long as the panel lives.
    tape.decideAutoResult = [this, &tape] (const AutoPassStats& stats)
    { return DynamicsTapeAutoResults::writeTape (tape, writer, stats); };

    dynamics.onAdvancedChanged = tipWhenOn (dynamicsAdvancedTipShown, dynamicsAdvancedTip);
    ListeningPassHooks::install (dynamics, { dynamicsStartTip, dynamicsSuccess, 5200, dynamicsFailure }, dynamicsStartTipShown,
                                 masterAuto.masterDynamicsDone, masterAuto, editor);
    dynamics.decideAutoResult = [this, &dynamics] (const AutoPassStats& stats)
    { return DynamicsTapeAutoResults::writeDynamics (dynamics, writer, stats); };

    output.onAdvancedChanged = tipWhenOn (outputAdvancedTipShown, outputAdvancedTip);
    output.onOutputAutoCleared = [this]
    { actions.restoreAutoLevelTrim (1.0f); };
}

std::function<void (bool)> DynamicsTapeOutputHooks::tipWhenOn (bool& shownOnce, const char* text)
{
    return [this, &shownOnce, text] (bool on)
    {
        // Switching off is ignored here, so it cannot use up the one showing of the tip.
        if (on)
            editor.firstTimeTip (shownOnce, text);
    };
}
