#pragma once

#include "dsp/common/FloatLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace ZuvovIvez
{

/** The cleanup stage's noise gate: an 80 Hz high-passed RMS/peak detector with a 3.5 kHz band weighting, an
    optional adaptive threshold that tracks the noise floor, hold, smoothed gain, and a lookahead delay (used in
    POST, none in LIVE). What it removes is added to the delta bus when one is set. */
struct ProGate
{
    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    double sampleRate = 44100.0;
    int blockSize = 0;
    juce::AudioBuffer<float> delayBuffer; // channels x (maxLookahead + 1)
    int maxLookahead = 0;                 // trunc(0.003 x rate)
    int lookahead = 0;                    // in use: maxLookahead in POST, 0 in LIVE
    int writeIndex = 0;

    /** The detector's two state-variable filters (the framework's topology-preserving form): a high-pass at 80 Hz
        (resonance 1/sqrt 2) and a band-pass at 3500 Hz (resonance 0.5), for two channels side by side in the lanes
        high-pass left, right, band-pass left, right (a lone last channel takes both sides). */
    struct DetectorFilters
    {
        FloatLanes4 s1 = FloatLanes4::all (0.0f), s2 = FloatLanes4::all (0.0f);
    };
    std::vector<DetectorFilters> detectorPairs;
    FloatLanes4 filterG, filterGPlusR2, filterH; // per lane: the filters' tan (pi fc / rate), g + 1/resonance, 1 / (1 + g/resonance + g^2)
    float rmsEnv = 0.0f;
    float peakEnv = 0.0f;
    float bandEnv = 0.0f;
    float floorDb = -80.0f;  // tracked noise floor
    float gain = 0.0f;       // before output smoothing
    float outputGain = 0.0f; // applied to the audio
    int holdCounter = 0;
    juce::SmoothedValue<float> thresholdDb, floorGainDb;    // 30 ms ramps
    juce::SmoothedValue<float> attackMs, releaseMs, holdMs; // 20 ms ramps
    bool autoMode = false;
    float effectiveThresholdDb = -60.0f;
    float peakAttackCoef = 0.0f, peakReleaseCoef = 0.0f, bandCoef = 0.0f;
    float floorFastCoef = 0.0f, floorSlowCoef = 0.0f, outputCoef = 0.0f;
    float rmsCoef = 0.0f; // 30 ms
    float gainDb = 0.0f;  // readout, floor -100

    void prepare (double newSampleRate, int maxBlockSize, int numChannels);

    /** The block callback's settings: threshold 45a - 70 dB and floor -40 - 40a dB with a = clamp01(amount); with
        auto on attack 3.2 - 2.35a, release 260 - 115a and hold 210 - 115a ms, otherwise the given attack (0.1..30)
        and release (20..500) ms and hold 110 - 75a ms. */
    void setParameters (float amount, bool automatic, float manualAttackMs, float manualReleaseMs) noexcept;

    /** Gates the first min(buffer, prepared) channels in place. A sample that is not finite leaves the detector
        by the end of its chunk (and comes out as 0). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    static constexpr int chunkLength = 64;

    /** Per sample of a chunk: what the level and band envelopes take in, and the channels' largest high-passed size. */
    struct DetectorInput
    {
        float rmsStep[chunkLength], bandStep[chunkLength], peak[chunkLength];
    };

    void measure (float* const* audio, int start, int numSamples, int numChannels, DetectorInput& input) noexcept;
    void forgetWhatIsNotFinite() noexcept;
};

} // namespace ZuvovIvez
