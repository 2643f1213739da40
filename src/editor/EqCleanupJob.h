#pragma once

#include "bridge/EditorContext.h"

/**
    EQ cleanup AUTO's job in the editor: it starts a collection in the LIVE and the POST chain's EQ stage and, once
    per editor tick, looks after the stage of the chain in force (the active stage): it cancels a collection that
    has not completed 20 s after the start, takes a complete collection over and has the processor run the detection
    on it on a worker thread (at high rates it takes longer than a tick), takes the result on a later tick, ends the
    other chain's collection once the result is there, and says how the job stands. What the result means for the EQ's settings is decided by whoever holds the job. Message thread only.
*/
class EqCleanupJob
{
public:
    static constexpr double timeoutMs = 20000.0;

    /** How the job stands after a tick. */
    enum class Outcome
    {
        idle,               // nothing runs
        listening,          // the stages collect
        detecting,          // the worker looks for the centres in the collected audio
        endedWithoutResult, // the active stage stopped collecting without a result (re-prepared, for instance)
        result              // a result is ready: see Step::result
    };

    struct Step
    {
        Outcome outcome = Outcome::idle;
        EqCleanupResult result; // this tick's result (the stage's stored one when nothing was taken over)
        bool indicator = false; // the EQ panel's listening light: running, and the active stage collects or the
                                // worker detects
    };

    EqCleanupJob (EqAutoDetectStages& eqStages, EditorActions& editorActions) : stages (eqStages), actions (editorActions) {}

    /** Starts both chains' collections (LIVE first) at `nowMs`; nothing (and false) while the job runs. */
    bool start (double nowMs);

    /** One editor tick at `nowMs` (high-resolution milliseconds). */
    Step step (double nowMs);

    /** Forgets a running job without touching the stages (another EQ AUTO pass takes over, or the editor closes). */
    void abandon() noexcept
    {
        running = false;
        detecting = false;
    }

    bool isRunning() const noexcept { return running; }
    double startedAtMs() const noexcept { return startMs; }

    /** The chain whose stage the job looks after this tick. */
    EqAutoDetectStages::Chain activeChain() const { return stages.chainInForce(); }

private:
    EqAutoDetectStages& stages;
    EditorActions& actions;
    bool running = false;
    double startMs = 0.0;
    bool detecting = false;                                                     // a worker detects in the collected audio
    EqAutoDetectStages::Chain detectingChain = EqAutoDetectStages::Chain::live; // whose audio it is
};
