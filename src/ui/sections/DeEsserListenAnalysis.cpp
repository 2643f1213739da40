/*
 * Runs a whole analysis in one blocking call, by beginning it and then setting no practical limit
 * on its frames, and picks the concrete analysis behind the interface.
 */
#include "ui/sections/DeEsserListenAnalysis.h"

#include "ui/sections/DeEsserSibilanceAnalysis.h"

#include <limits>

bool DeEsserListenAnalysis::analyse (const DeEsserCapture& capture, double sampleRate, float passWeight, double seconds)
{
    if (! beginAnalysis (capture, sampleRate, passWeight, seconds))
        return false;
    analyseFrames (std::numeric_limits<int>::max());
    return analysedAnyFrame();
}

std::unique_ptr<DeEsserListenAnalysis> DeEsserListenAnalysis::make()
{
    return std::make_unique<DeEsserSibilanceAnalysis>();
}
