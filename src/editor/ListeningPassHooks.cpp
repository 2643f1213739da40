/*
 * Gives a listening panel its start and end callbacks, which either speak through the editor or
 * report to a running Master AUTO.
 */
#include "editor/ListeningPassHooks.h"

#include "editor/MasterAutoRecord.h"
#include "ui/sections/ListeningSection.h"

namespace ListeningPassHooks
{
void install (ListeningSection& panel, Texts texts, bool& startTipShown, bool& stageDone, const MasterAutoRecord& masterAuto,
              const AutoPassEditorSide& editor)
{
    // The flag and the record are captured by reference to see their state when the pass starts;
    // the editor side and the tip are copies.
    panel.onAutoListenStarted = [&startTipShown, &masterAuto, editor, tip = texts.startTip]
    {
        editor.showInputSpectrum();
        if (! masterAuto.masterAutoActive)
            editor.firstTimeTip (startTipShown, tip);
    };
    panel.onAutoListenFinished = [&stageDone, &masterAuto, editor, texts] (bool settingsWritten)
    {
        // Outside a Master AUTO run the done flag is left untouched.
        if (masterAuto.masterAutoActive)
            stageDone = settingsWritten;
        else if (settingsWritten)
            editor.bubble (texts.success, texts.successMs);
        else
            editor.bubble (texts.failure, failureMs);
    };
}
} // namespace ListeningPassHooks
