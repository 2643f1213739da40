#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/CaptureTimeline.h"
#include "dsp/clean/breath/BreathAnalysisSettings.h"
#include "dsp/clean/breath/BreathLevels.h"
#include "dsp/clean/breath/RawRegion.h"

#include <vector>

namespace ZuvovIvez
{

/** What turning candidates into breath regions reads of the analysis. */
struct BreathMapInputs
{
    const std::vector<float>& energy;
    const std::vector<bool>& gap;
    const BreathLevels& levels;
    float gapAmbient = 0.0f;
    const BreathAnalysisSettings& settings;
    const CaptureTimeline& timeline;
};

/** The breath map of the candidates: the regions of buildBreathRegions, merged, ended before the next speech onset
    and capped at the longest region. Sorted by start. */
std::vector<BreathRegion> makeBreathMap (const std::vector<RawRegion>& candidates, const BreathMapInputs& inputs);

/** One region per candidate that is placed on the timeline (none without chunks) and whose mean weight per frame
    is high enough: full depth (0.96 to 1, by that weight) from its start to its core end, and a fade over the gap
    frames that follow it. Probes starting before the probe guard are dropped. In candidate order. */
std::vector<BreathRegion> buildBreathRegions (const std::vector<RawRegion>& candidates, const BreathMapInputs& inputs);

/** Sorts by start and folds every region that starts within 4096 samples of the end of the one before into it. */
void mergeBreathRegions (std::vector<BreathRegion>& regions);

/** Ends each region before a speech onset found in its later half, when that cuts off no more than the largest
    onset trim and keeps the least core. */
void trimBreathsAtSpeechOnsets (std::vector<BreathRegion>& regions, const BreathMapInputs& inputs);

/** Shortens regions longer than the longest region. */
void capBreathLengths (std::vector<BreathRegion>& regions, int64_t longestRegionSamples);

} // namespace ZuvovIvez
