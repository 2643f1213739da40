#pragma once

#include "dsp/clean/ClickDetectionLaw.h"
#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/ClickCandidate.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** The per-sample click detector's thresholds and smoothers, by the click detection law. */
struct ClickSampleDetectorSettings
{
    ClickDetectionLaw::Thresholds thresholds;
    ClickDetectionLaw::Followers followers;

    /** At a sample rate and a detection sensitivity 0..1 (higher finds more). */
    static ClickSampleDetectorSettings make (double sampleRate, float sensitivity);
};

/** Where a pass over the mono capture reports its progress and hears a stop request: every 65536 samples, progress
    runs from `start` to `start` + `span` over the pass. */
struct ClickPassProgress
{
    AnalysisCheckpoint& checkpoint;
    float start = 0.0f;
    float span = 0.0f;
};

enum class PassDirection
{
    forward,
    backward
};

/** Runs the per-sample detector over samples [0, count) in one direction and returns its candidates in pass order.

    The capture holds separate stretches of the timeline one after another: `segmentStarts` (ascending) are the
    capture samples where a stretch begins that does not go on from the one before. The detector starts from rest at
    the first sample it visits of every stretch, as if the signal had been still up to that sample, so that neither
    the capture's ends nor the joins between stretches look like clicks.

    An event of more than 10 samples is never a click; after a click of width u the next 4u + 24 samples start no
    event. With `progress`, the pass ends early, with the candidates found so far, once a stop is heard. */
std::vector<ClickCandidate> detectSampleClicks (const float* samples, int64_t count, PassDirection direction,
                                                const std::vector<int64_t>& segmentStarts,
                                                const ClickSampleDetectorSettings& settings,
                                                const ClickPassProgress* progress = nullptr);

} // namespace ZuvovIvez
