#include "editor/EqCleanupJob.h"

namespace
{
EqAutoDetectStages::Chain otherChain (EqAutoDetectStages::Chain chain)
{
    using Chain = EqAutoDetectStages::Chain;
    return chain == Chain::post ? Chain::live : Chain::post;
}
} // namespace

bool EqCleanupJob::start (double nowMs)
{
    if (running)
        return false;

    // A detection left running by an abandoned job still writes into a stage: it ends before the stages start.
    if (actions.isEqCleanupDetectionRunning())
        actions.cancelEqAutoDetect();
    stages.start (EqAutoDetectStages::Chain::live);
    stages.start (EqAutoDetectStages::Chain::post);
    running = true;
    startMs = nowMs;
    return true;
}

EqCleanupJob::Step EqCleanupJob::step (double nowMs)
{
    auto resultChain = activeChain();

    if (running && ! detecting && nowMs - startMs > timeoutMs && stages.isCollecting (resultChain))
        actions.cancelEqAutoDetect();

    Step step;
    if (detecting)
    {
        if (actions.isEqCleanupDetectionRunning())
        {
            step.outcome = running ? Outcome::detecting : Outcome::idle;
            step.indicator = running;
            return step;
        }
        detecting = false;
        resultChain = detectingChain;
    }
    else if (auto audio = stages.takeCollected (resultChain))
    {
        // The hand-over: the stage gave up a complete collection under its lock; the worker owns the audio from here
        // and reaches only the stages, which live as long as the processor.
        detecting = true;
        detectingChain = resultChain;
        actions.startEqCleanupDetection ([&detector = stages, chain = resultChain, collected = std::move (*audio)]
                                         { detector.detect (chain, collected); });
        step.outcome = running ? Outcome::detecting : Outcome::idle;
        step.indicator = running;
        return step;
    }

    step.result = stages.result (resultChain);
    const bool found = step.result.ready;
    const bool resultChainCollecting = stages.isCollecting (resultChain);
    if (found && ! resultChainCollecting && stages.isCollecting (otherChain (resultChain)))
        stages.reset (otherChain (resultChain));

    step.indicator = running && resultChainCollecting;

    if (! running)
        return step;

    if (found)
    {
        running = false;
        step.outcome = Outcome::result;
    }
    else
    {
        if (! resultChainCollecting)
            running = false;
        step.outcome = resultChainCollecting ? Outcome::listening : Outcome::endedWithoutResult;
    }
    return step;
}
