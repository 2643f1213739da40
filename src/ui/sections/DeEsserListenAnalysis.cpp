#include "ui/sections/DeEsserListenAnalysis.h"

namespace
{
/** Hears no sibilance: analyses no frame, so every pass ends without settings. */
class NoSibilanceHeard final : public DeEsserListenAnalysis
{
public:
    void beginPass() override {}
    bool analyse (const DeEsserCapture&, double, float, double) override { return false; }
    int evidenceFrames() const override { return 0; }
    std::optional<DeEsserProposal> decide (bool, const DeEsserLastResult&) override { return std::nullopt; }
};
} // namespace

std::unique_ptr<DeEsserListenAnalysis> DeEsserListenAnalysis::make()
{
    return std::make_unique<NoSibilanceHeard>();
}
