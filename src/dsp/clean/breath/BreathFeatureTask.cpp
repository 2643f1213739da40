/*
 * Computes a probability for each candidate on several threads. computeBreathProbabilities splits
 * the list into ranges, starts one runBreathFeatureTask per range and waits for them; a slot that
 * no task fills stays at -1.
 */
#include "dsp/clean/breath/BreathFeatureTask.h"

#include "dsp/clean/breath/BreathCandidateFeatures.h"

#include <algorithm>
#include <future>

namespace ZuvovIvez
{
namespace
{
constexpr int maxFeatureTasks = 8;
} // namespace

void runBreathFeatureTask (const BreathFeatureTask& task)
{
    const auto& inputs = task.inputs;
    const auto& analyzer = inputs.analyzer;
    const auto captureLen = std::min (analyzer.captureLen, static_cast<int64_t> (analyzer.capture.size()));
    const std::span<const float> capture (analyzer.capture.data(), static_cast<size_t> (std::max<int64_t> (0, captureLen)));
    // Made per task because it reuses its buffers between calls and so cannot be shared by
    // threads.
    CandidateFeatureRows rows (analyzer.sampleRate, inputs.resample);

    for (auto index = task.first; index < task.end; ++index)
    {
        if (inputs.stopRequested && inputs.stopRequested())
            return;

        if (const auto* row = rows.rowOf (capture, inputs.candidates[(size_t) index]))
            task.probabilities[(size_t) index] = breathforest::evaluate (inputs.forest, row->data());
    }
}

int breathFeatureTaskCount (unsigned hardwareThreads) noexcept
{
    return static_cast<int> (std::clamp (hardwareThreads, 1u, static_cast<unsigned> (maxFeatureTasks)));
}

std::vector<float> computeBreathProbabilities (const BreathFeatureInputs& inputs, int numTasks)
{
    const auto numCandidates = static_cast<int32_t> (inputs.candidates.size());
    std::vector<float> probabilities ((size_t) numCandidates, -1.0f);
    const auto tasks = std::clamp (numTasks, 1, maxFeatureTasks);
    // Rounded up, so fewer tasks may start than allowed: 20 candidates on 8 tasks give chunks of
    // 3, seven tasks, and 2 candidates for the last.
    const auto chunk = std::max<int32_t> (1, (numCandidates + tasks - 1) / tasks);
    std::vector<std::future<void>> running;

    for (int32_t first = 0; first < numCandidates && (int) running.size() < tasks; first += chunk)
    {
        const BreathFeatureTask task { first, std::min (first + chunk, numCandidates), inputs, probabilities };
        // `task` is copied into the lambda because the local one is gone after this loop step; the
        // ranges do not overlap, so no two threads write the same slot.
        running.push_back (std::async (std::launch::async, [task]
                                       { runBreathFeatureTask (task); }));
    }

    // Besides waiting, get passes on an exception thrown in a task.
    for (auto& task : running)
        task.get();

    return probabilities;
}

} // namespace ZuvovIvez
