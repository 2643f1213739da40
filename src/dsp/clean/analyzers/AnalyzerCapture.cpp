/*
 * Hands the four track analyzers to TrackAnalyzerBase as one list, so that it can treat them
 * together when a chunk is appended or stores are given out. Chunks without a timeline position
 * stop here, while position 0 passes. The count of 4 must match both arrays.
 */
#include "dsp/clean/analyzers/AnalyzerCapture.h"

namespace ZuvovIvez
{

void captureChunkForIdleAnalyzers (BreathAnalyzer& breath, RoomAnalyzer& room, NoiseAnalyzer& noise, ClickAnalyzer& click,
                                   const float* left, const float* right, int numSamples,
                                   int64_t timelinePosition, bool cleanOn) noexcept
{
    if (timelinePosition < 0 || ! cleanOn)
        return;

    TrackAnalyzerBase* const analyzers[] = { &breath, &room, &noise, &click };
    TrackAnalyzerBase::appendChunkToIdle (analyzers, 4, left, right, numSamples, timelinePosition);
}

int provideCaptureStores (BreathAnalyzer& breath, RoomAnalyzer& room, NoiseAnalyzer& noise, ClickAnalyzer& click)
{
    TrackAnalyzerBase* const analyzers[] = { &breath, &room, &noise, &click };
    return TrackAnalyzerBase::provideCaptureStores (analyzers, 4);
}

} // namespace ZuvovIvez
