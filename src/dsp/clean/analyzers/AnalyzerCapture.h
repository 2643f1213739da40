#pragma once

#include "dsp/clean/analyzers/BreathAnalyzer.h"
#include "dsp/clean/analyzers/ClickAnalyzer.h"
#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/clean/analyzers/RoomAnalyzer.h"

namespace ZuvovIvez
{

/** The block callback's capture of played audio: only with a known timeline position (at least 0) and the Clean
    section on, the chunk is appended to every analyzer (breath, room, noise, click) that is Idle, holds a capture
    store and still has room for the whole chunk (once per store: analyzers that share one capture it together).
    `right` is null for a one-channel chunk; otherwise the analyzers capture the mean of the two channels (and the
    click analyzer both channels). Never allocates or waits. */
void captureChunkForIdleAnalyzers (BreathAnalyzer& breath, RoomAnalyzer& room, NoiseAnalyzer& noise, ClickAnalyzer& click,
                                   const float* left, const float* right, int numSamples,
                                   int64_t timelinePosition, bool cleanOn) noexcept;

/** Off the audio thread, once the Clean section is on: every Idle analyzer without a capture store gets one, shared
    by those that get it together (TrackAnalyzerBase::provideCaptureStores). Returns how many got one. */
int provideCaptureStores (BreathAnalyzer& breath, RoomAnalyzer& room, NoiseAnalyzer& noise, ClickAnalyzer& click);

} // namespace ZuvovIvez
