/*
 * Forwards each auto-detect call to the EQ stage of the chain it names. The results are read from
 * that stage, and this class keeps only a reference to the router, which must outlive it.
 */
#include "processor/RouterEqAutoDetect.h"

#include "dsp/engine/ModeRouter.h"

EqStage& RouterEqAutoDetect::stageOf (Chain chain) const
{
    // The router is held by reference, so this const method can still hand out a stage that
    // callers may change.
    return (chain == Chain::post ? router.postCore : router.liveCore).eqStage;
}

EqAutoDetectStages::Chain RouterEqAutoDetect::chainInForce() const
{
    // Any mode other than POST counts as live.
    return router.getModeInForce() == ModeRouter::POST ? Chain::post : Chain::live;
}

void RouterEqAutoDetect::start (Chain chain)
{
    stageOf (chain).startAutoDetect();
}

bool RouterEqAutoDetect::isCollecting (Chain chain) const
{
    return stageOf (chain).isCollectingAutoDetect();
}

std::optional<std::vector<float>> RouterEqAutoDetect::takeCollected (Chain chain)
{
    return stageOf (chain).collectAutoDetectAudio();
}

void RouterEqAutoDetect::detect (Chain chain, const std::vector<float>& audio)
{
    stageOf (chain).runAutoDetectOnAudio (audio);
}

void RouterEqAutoDetect::setCleanupCentres (Chain chain, float mudHz, float boxHz)
{
    stageOf (chain).setCustomCentres (mudHz, boxHz);
}

EqCleanupResult RouterEqAutoDetect::result (Chain chain) const
{
    const auto& stage = stageOf (chain);
    // Filled by position, so the order must match the fields of EqCleanupResult.
    return { stage.resultMudHz, stage.resultBoxHz, stage.resultMudStrength, stage.resultBoxStrength, stage.resultQ, stage.resultReady };
}

void RouterEqAutoDetect::reset (Chain chain)
{
    stageOf (chain).resetAutoDetect();
}
