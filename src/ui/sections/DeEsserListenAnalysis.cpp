#include "ui/sections/DeEsserListenAnalysis.h"

#include "ui/sections/DeEsserSibilanceAnalysis.h"

std::unique_ptr<DeEsserListenAnalysis> DeEsserListenAnalysis::make()
{
    return std::make_unique<DeEsserSibilanceAnalysis>();
}
