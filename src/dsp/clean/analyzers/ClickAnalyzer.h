#pragma once

#include "dsp/clean/analyzers/AnalysisMaps.h"
#include "dsp/clean/analyzers/TrackAnalyzer.h"

namespace ZuvovIvez
{

/** Finds the mouth clicks of the track; besides the mono capture it keeps both channels of stereo chunks. */
struct ClickAnalyzer : TrackAnalyzer<ClickMap>
{
    using ChunkPos = ZuvovIvez::ChunkPos;

    std::atomic<bool> resetPending { false };         // a reset was requested; the click analysis abandons its run
    std::atomic<float> suggestedSensitivity { 0.5f }; // suggested cleanClickSensitivity, 0.08..0.65
    std::atomic<float> clickRate { 0.0f };            // regions per second of capture
    std::vector<float> captureLeft;                   // channel 0 of the captured chunks
    std::vector<float> captureRight;                  // channel 1 of the captured chunks
    bool stereoCaptured = false;                      // the two channel captures hold the current capture

protected:
    void resetCaptureStorage() override;
    bool channelCapturesFit (int numSamples, bool stereo) const noexcept override;
    void appendChannelCaptures (const float* left, const float* right, int numSamples) noexcept override;
};

} // namespace ZuvovIvez
