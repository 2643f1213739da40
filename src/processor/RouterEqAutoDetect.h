#pragma once

#include "bridge/EqAutoDetectStages.h"

class EqStage;
class ModeRouter;

/** The EQ AUTO hold that the editor gets: the EQ stages of the router's LIVE and POST chains. */
class RouterEqAutoDetect final : public EqAutoDetectStages
{
public:
    explicit RouterEqAutoDetect (ModeRouter& modeRouter) : router (modeRouter) {}

    Chain chainInForce() const override;
    void start (Chain chain) override;
    bool isCollecting (Chain chain) const override;
    std::optional<std::vector<float>> takeCollected (Chain chain) override;
    void detect (Chain chain, const std::vector<float>& audio) override;
    void setCleanupCentres (Chain chain, float mudHz, float boxHz) override;
    EqCleanupResult result (Chain chain) const override;
    void reset (Chain chain) override;

private:
    EqStage& stageOf (Chain chain) const;

    ModeRouter& router;
};
