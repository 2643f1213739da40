#pragma once

#include "dsp/common/LevelMatchFollower.h"
#include "dsp/engine/GainModule.h"
#include "dsp/engine/LimiterProcessor.h"
#include "dsp/engine/ModeRouter.h"
#include "dsp/pitch/VocalTuningProcessor.h"
#include "dsp/pitch/spectral/SpectralStretch.h"

#include <atomic>
#include <vector>

struct MeterDataBus;

// The real-time engine of one plug-in instance: the mode router with its three chains, the tuning
// detector and the POST tuning stretcher with their buffers, the tuning level match, the output gain
// and the engine-level settings the block callback writes before each chunk.
class DspEngine
{
public:
    // Sizes and resets everything for a host rate, block, channel count and oversampling factor
    // (1 or 2), rests the router in LIVE and marks the engine prepared last. Allocates: processing
    // must be suspended.
    void prepare (double sampleRate, int maxBlock, int channels, int factor);

    /** Whether the block callback runs the POST tuning stretcher on the audio. Until it does, the stretcher's
        latency is no part of the host's: the latency reported must be the delay the audio takes. */
    static constexpr bool stretcherInAudioPath = false;

    std::atomic<bool> prepared { false };
    ModeRouter router;
    VocalTuningProcessor tuningProcessor;
    spectral::stretch::SpectralStretch<float> stretcher;
    std::vector<float> stretchInput, stretchOutput;
    std::vector<float> stretchSideRing;
    int stretchSideWriteIndex = 0;
    int stretchLatency = 0;
    LevelMatchFollower tuningLevelMatch;
    GainModule outputGain;
    LimiterProcessor limiter;
    bool tuningOn = false;
    int manualKey = 12; // 12 or more: automatic key
    int manualScale = 0;
    bool gainBypass = false;
    bool outputOn = true;
    float pushGain = 1.0f;
    float pushGainApplied = 1.0f;
    MeterDataBus* meterDataBus = nullptr;
};
