#pragma once

#include "editor/AutoPassEditorSide.h"

class ListeningSection;
struct MasterAutoRecord;

/**
    The editor's start and end hooks on a listening section panel (Input, Mic Pre, Dynamics, Tape). When a pass
    starts, the scope shows the input spectrum and, unless Master AUTO runs, the section's explanation is shown once
    per editor. When it ends, a running Master AUTO only learns in the section's done flag whether settings were
    written; otherwise the mascot says the section's result or its failure (5.6 s). Message thread only.
*/
namespace ListeningPassHooks
{
struct Texts
{
    juce::String startTip;
    juce::String success;
    int successMs = 5200;
    juce::String failure;
};

constexpr int failureMs = 5600;

/** Sets the panel's onAutoListenStarted and onAutoListenFinished. The tip flag, the done flag (a member of
    `masterAuto`) and `masterAuto` must outlive the panel's hooks. */
void install (ListeningSection& panel, Texts texts, bool& startTipShown, bool& stageDone, const MasterAutoRecord& masterAuto,
              const AutoPassEditorSide& editor);
} // namespace ListeningPassHooks
