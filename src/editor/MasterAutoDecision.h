#pragma once

#include <juce_core/juce_core.h>

/**
    The timing of a Master AUTO run as pure decisions on where it stands: when the chain stage gives up and the
    output stage begins, when the run ends, when the one retry and the De-Esser's re-requests are made, what the
    scope's progress bar shows, what a track analysis does at the arm, and what the mascot says at the end. Times are
    seconds: t since the arm, t2 since the chain stage began, t3 since the output stage began.
*/
namespace MasterAutoDecision
{
/** Where a run stands on one tick. */
struct Moment
{
    double t = 0.0, t2 = 0.0, t3 = 0.0;
    bool chainStageStarted = false;
    bool outputStageStarted = false;
    bool busy = false;      ///< a pass listens, a track analysis runs or the EQ detection works
    bool allDone = false;   ///< every stage's done flag is set
    double extraTime = 0.0; ///< the chain stage's extra time (extraTimeFor)
};

constexpr double chainStageAfterSeconds = 11.0;
constexpr double outputStageEarliestSeconds = 3.2;
constexpr double idleChainStageSeconds = 10.5;
constexpr double busyChainStageSeconds = 18.0;
constexpr double slowWorkExtraSeconds = 3.25;
constexpr double retryEarliestSeconds = 3.45;
constexpr double matchingEarliestSeconds = 0.85;
constexpr double outputStageSeconds = 4.55;
constexpr double runLimitSeconds = 39.0;
constexpr double deEsserRequestGapSeconds = 1.0;
constexpr int deEsserMostRequestsBeforeAnother = 2;

/** 3.25 s while a Room, Noise or Click analysis runs or the EQ detection (or its capture) works; else 0. */
double extraTimeFor (bool slowWorkRuns);

/** Whether the chain stage begins: once the Input pass stopped listening, or at 11 s. */
bool chainStageDue (double t, bool inputListening);

/** The scope's progress bar, 0.01..0.999: 0.02..0.26 over the first 11 s, 0.28..0.64 over the chain stage's time
    (18 s while busy, else 10.5 s, plus the extra time) and 0.66..0.99 over the output stage's 4.55 s. */
float progress (const Moment&);

/** The output stage begins no earlier than 3.2 s into the chain stage: once nothing is busy and every stage is done
    or 10.5 s have passed, and in any case at 18 s plus the extra time. */
bool outputStageDue (const Moment&);

/** The run ends once matching has ended at least 0.85 s into the output stage, at 4.55 s into it, and at 39 s in
    any stage. */
bool finishDue (const Moment&, bool matching);

/** The one retry of the stages not yet done: with nothing busy, not everything done, 3.45 s into the chain stage. */
bool retryDue (const Moment&, bool retryDone);

/** What the De-Esser's pass knows at a tick. */
struct DeEsserState
{
    bool done = false;
    bool confident = false;
    bool listening = false;
    int requests = 0;
    double secondsSinceLastRequest = 0.0;
};

/** Another De-Esser request in the chain stage: its last pass reported without confidence and no pass runs, at
    most two were made, 1 s has passed since the last one and the chain stage is less than 10.5 s old. */
bool deEsserRequestDue (const Moment&, const DeEsserState&);

/** What the arm does with a track analysis of the Clean panel, from its analyzer's state (0 Idle, 1 Capturing,
    2 Analysing, 3 Ready). */
enum class AnalysisAtArm
{
    takeResultAgain, ///< Ready: its suggestions are applied again
    showProgress,    ///< Analysing
    start            ///< Idle (or caught capturing a block): start it when there is something to analyse
};
AnalysisAtArm analysisAtArm (int analyzerState);

/** What an idle analysis starts on: the track's media when the host's project lists any, else the played capture
    once it holds 0.5 s. */
enum class AnalysisSource
{
    none,
    media,
    capture
};
AnalysisSource analysisSource (bool trackHasMedia, float capturedSeconds);

/** The end message (without the revert sentence) from whether output matching ended in time and the names of the
    stages that never got a confident read. */
juce::String endMessage (bool matched, const juce::StringArray& notDone);

/** How long the end message shows: 6200 ms for a full success, else 7600 ms. */
int endMessageMs (bool matched, const juce::StringArray& notDone);
} // namespace MasterAutoDecision
