#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Where a Master AUTO run stands: whether one runs, its stages' start times, what each section's pass reported, the
    EQ and De-Esser passes' own bookkeeping, and the snapshot of the parameters taken when it was armed with the time
    its revert offer ends. Everything is clear (false, 0, no snapshot) until a run is armed. Times are high-resolution
    seconds, the revert deadline milliseconds (0: no offer). Message thread only.
*/
struct MasterAutoRecord
{
    bool masterAutoActive = false;
    bool masterOutputStageStarted = false;
    bool masterRetryDone = false;

    // Set by the passes while a run is active: true once the stage is complete.
    bool masterInputDone = false;
    bool masterGateDone = false;
    bool masterMicPreDone = false;
    bool masterEqDone = false;
    bool masterColourDone = false;
    bool masterDeEsserDone = false;
    bool masterDynamicsDone = false;
    bool masterTapeDone = false;

    bool masterEqToneConfident = false;
    bool masterEqCleanupStarted = false;
    bool masterEqCleanupDone = false;
    bool masterDeEsserConfident = false;
    int masterDeEsserRequests = 0;
    double masterDeEsserRequestTime = 0.0;

    double masterStartTime = 0.0;
    double masterOutputStageTime = 0.0;
    bool masterStage2Started = false;
    double masterStage2Time = 0.0;

    juce::ValueTree masterSnapshot;
    double masterRevertDeadlineMs = 0.0;
};
