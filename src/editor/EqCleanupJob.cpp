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

    stages.start (EqAutoDetectStages::Chain::live);
    stages.start (EqAutoDetectStages::Chain::post);
    running = true;
    startMs = nowMs;
    return true;
}

EqCleanupJob::Step EqCleanupJob::step (double nowMs)
{
    const auto active = activeChain();

    if (running && nowMs - startMs > timeoutMs && stages.isCollecting (active))
        actions.cancelEqAutoDetect();

    // The hand-over: the stage gives up a complete collection under its lock; the detection runs outside it, and the
    // audio goes when this block ends.
    Step step;
    bool found = false;
    if (auto audio = stages.takeCollected (active))
    {
        stages.detect (active, *audio);
        step.result = stages.result (active);
        found = true;
    }
    else
    {
        step.result = stages.result (active);
        found = step.result.ready;
    }

    const bool activeCollecting = stages.isCollecting (active);
    if (found && ! activeCollecting && stages.isCollecting (otherChain (active)))
        stages.reset (otherChain (active));

    step.indicator = running && activeCollecting;

    if (! running)
        return step;

    if (found)
    {
        running = false;
        step.outcome = Outcome::result;
    }
    else
    {
        if (! activeCollecting)
            running = false;
        step.outcome = activeCollecting ? Outcome::listening : Outcome::endedWithoutResult;
    }
    return step;
}
