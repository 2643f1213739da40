#pragma once

#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/breath/BreathForest.h"
#include "dsp/clean/breath/RawRegion.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZuvovIvez
{

/** What every feature task of one classification pass reads. None of it changes while the tasks run: the capture
    is only appended to while the analyzer is idle, and the pass leaves the candidate list alone until all tasks
    have finished. */
struct BreathFeatureInputs
{
    const std::vector<RawRegion>& candidates;
    const BreathAnalyzer& analyzer; // sample rate, capture and captureLen
    bool resample = false;          // windows are brought to 44.1 kHz first
    const breathforest::Forest& forest = breathforest::compiledForest;
    std::function<bool()> stopRequested {}; // the analysis is asked to stop; may be empty
};

/** One task: the candidates [first, end) and the probability vector whose entries of that range it writes. */
struct BreathFeatureTask
{
    int32_t first = 0;
    int32_t end = 0;
    const BreathFeatureInputs& inputs;
    std::vector<float>& probabilities;
};

/** For each candidate of the task's range, in order: cuts its window from the capture, resamples it when asked,
    computes its feature row and stores the forest's probability. An empty window, or one under 8 samples after
    resampling, keeps its -1. A stop request, checked before every candidate, ends the task and leaves the rest at -1. */
void runBreathFeatureTask (const BreathFeatureTask& task);

/** Tasks for the given number of hardware threads: one per thread, at least 1 (also when the count is unknown, 0)
    and at most 8. */
int breathFeatureTaskCount (unsigned hardwareThreads) noexcept;

/** The probability of every candidate (-1 where there is none), computed by up to `numTasks` tasks, each on its own
    thread over a contiguous range of ceil(candidates / numTasks) candidates. Waits for the tasks in the order they
    were started; an exception inside a task is raised again here once every task has ended. */
std::vector<float> computeBreathProbabilities (const BreathFeatureInputs& inputs, int numTasks);

} // namespace ZuvovIvez
