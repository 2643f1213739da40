#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"
#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/ClickCandidate.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

namespace ZuvovIvez
{

/** Finds the mouth clicks of the track; besides the mono capture it keeps both channels of stereo chunks. */
struct ClickAnalyzer : TrackAnalyzer<ClickMap>
{
    using ChunkPos = ZuvovIvez::ChunkPos;
    using ClickCandidate = ZuvovIvez::ClickCandidate;

    std::atomic<bool> resetPending { false };         // a reset was requested; the click analysis abandons its run
    std::atomic<float> suggestedSensitivity { 0.5f }; // suggested cleanClickSensitivity, 0.08..0.65
    std::atomic<float> clickRate { 0.0f };            // regions per second of capture
    std::vector<float> captureLeft;                   // channel 0 of the captured chunks
    std::vector<float> captureRight;                  // channel 1 of the captured chunks
    bool stereoCaptured = false;                      // the two channel captures hold the current capture

    /** Worker thread, while this thread holds the analyzer Analysing (otherwise nothing happens): finds the mouth
        clicks of the capture and publishes them as a Ready map, sorted by timeline position, with the click rate
        and the suggested Click sensitivity. The map is emptied first; the run ends Idle when the capture is shorter
        than half a second (or the rate is not usable), and when `resetPending` is raised or a stop is requested
        (both are heard after each pass over the mono capture, after the channel passes and every 65536 samples of
        a mono pass). The capture stays compacted and its chunk list sorted after a complete run. The float is not
        read: the detectors always work at sensitivity 0.5. */
    void runAnalysis (float unused, const StopRequest& stopRequested = workerThreadExitRequested);

protected:
    void resetCaptureStorage() override;
    void forgetChannelCaptures() override;
    bool capturesChannels() const noexcept override { return numChannels >= 2; }
    void copyChannelCaptures (const CaptureStore& store) override;
    void keepChannelCaptures (CaptureStore& store) const override;
};

} // namespace ZuvovIvez
