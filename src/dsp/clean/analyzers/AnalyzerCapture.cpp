#include "dsp/clean/analyzers/AnalyzerCapture.h"

namespace ZuvovIvez
{

void captureChunkForIdleAnalyzers (BreathAnalyzer& breath, RoomAnalyzer& room, NoiseAnalyzer& noise, ClickAnalyzer& click,
                                   const float* left, const float* right, int numSamples,
                                   int64_t timelinePosition, bool cleanOn) noexcept
{
    if (timelinePosition < 0 || ! cleanOn)
        return;

    for (TrackAnalyzerBase* analyzer : { static_cast<TrackAnalyzerBase*> (&breath), static_cast<TrackAnalyzerBase*> (&room),
                                         static_cast<TrackAnalyzerBase*> (&noise), static_cast<TrackAnalyzerBase*> (&click) })
        analyzer->appendChunk (left, right, numSamples, timelinePosition);
}

} // namespace ZuvovIvez
