#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"

#include <vector>

namespace ZuvovIvez
{

/** Flags the clicks of dense runs: a region with at least four other regions within 0.1 s of it gets `burst` 1, every
    other region 0. The regions must be sorted by position; nothing happens without a positive rate. */
void markClickBursts (std::vector<ClickRegion>& regions, double sampleRate);

/** What the click map says about the track as a whole. */
struct ClickMapSummary
{
    float clickRate = 0.0f;            // regions per second; 0 for 0.1 s of capture or less
    float suggestedSensitivity = 0.0f; // suggested Click sensitivity, 0.08..0.65
};

/** The click rate and the suggested Click sensitivity of a map over `seconds` of capture: the more (and the surer)
    the clicks per second, the higher the suggestion, raised further when many clicks come in bursts, lowered when
    the map is unsure of its clicks. */
ClickMapSummary summariseClickMap (const std::vector<ClickRegion>& regions, double seconds);

} // namespace ZuvovIvez
