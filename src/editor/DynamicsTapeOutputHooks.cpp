#include "editor/DynamicsTapeOutputHooks.h"

#include "editor/DynamicsTapeAutoResults.h"
#include "editor/MasterAutoRecord.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"

DynamicsTapeOutputHooks::DynamicsTapeOutputHooks (juce::AudioProcessorValueTreeState& parameters, EditorActions& processorActions,
                                                  MasterAutoRecord& masterAutoRecord, Editor editorServices)
    : writer (parameters), actions (processorActions), masterAuto (masterAutoRecord), editor (std::move (editorServices))
{
}

void DynamicsTapeOutputHooks::installOn (DynamicsSection& dynamics, TapeSection& tape, OutputSection& output)
{
    tape.onLinkChanged = tipWhenOn (tapeLinkTipShown, tapeLinkTip);
    installListenHooks (tape, { tapeStartTip, tapeSuccess, tapeFailure }, tapeStartTipShown, masterAuto.masterTapeDone);
    tape.decideAutoResult = [this, &tape] (const AutoPassStats& stats)
    { return DynamicsTapeAutoResults::writeTape (tape, writer, stats); };

    dynamics.onAdvancedChanged = tipWhenOn (dynamicsAdvancedTipShown, dynamicsAdvancedTip);
    installListenHooks (dynamics, { dynamicsStartTip, dynamicsSuccess, dynamicsFailure }, dynamicsStartTipShown,
                        masterAuto.masterDynamicsDone);
    dynamics.decideAutoResult = [this, &dynamics] (const AutoPassStats& stats)
    { return DynamicsTapeAutoResults::writeDynamics (dynamics, writer, stats); };

    output.onAdvancedChanged = tipWhenOn (outputAdvancedTipShown, outputAdvancedTip);
    output.onOutputAutoCleared = [this]
    { actions.restoreAutoLevelTrim (1.0f); };
}

void DynamicsTapeOutputHooks::installListenHooks (ListeningSection& panel, PassTexts texts, bool& startTipShown, bool& masterDone)
{
    panel.onAutoListenStarted = [this, texts, &startTipShown]
    {
        editor.scopeToInput();
        if (! masterAuto.masterAutoActive)
            editor.firstTimeTip (startTipShown, texts.startTip);
    };
    panel.onAutoListenFinished = [this, texts, &masterDone] (bool ok)
    {
        if (masterAuto.masterAutoActive)
            masterDone = ok;
        else if (editor.catComments())
            editor.result (ok ? texts.success : texts.failure, ok ? successMs : failureMs);
    };
}

std::function<void (bool)> DynamicsTapeOutputHooks::tipWhenOn (bool& shownOnce, const char* text)
{
    return [this, &shownOnce, text] (bool on)
    {
        if (on)
            editor.firstTimeTip (shownOnce, text);
    };
}
