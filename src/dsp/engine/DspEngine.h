#pragma once

#include "bridge/DetectionReaders.h"
#include "dsp/common/DelayedReference.h"
#include "dsp/common/LevelMatchFollower.h"
#include "dsp/effects/InKeyFeed.h"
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

    // The tuning road (DspEngineTuning.cpp), audio thread only.

    /** The tuning step of one chunk, in place: feeds the detector, takes a Find Key request, and corrects the pitch
        with the Live Safe shifter in LIVE or with the stretcher on the mid signal in POST; with tuning off (or LIVE
        without amount) it only analyses, and with tuning off and nothing reading the detector (no claim of
        `detectionReaders`, no IN KEY harmony in the POST chain) it only keeps the detector's window current. It works
        in slices of the detector's step, so it sounds the same at any host block. While tuning is on it also gives
        the tuning level match its reference: the input that lines up with the chunk it puts out, so the stretcher's
        delay does not count as a level change. */
    void processTuningChunk (juce::AudioBuffer<float>& chunk) noexcept;

    /** Whether the tuning step runs the stretcher, so that its latency belongs to the host's: POST with tuning on. */
    bool stretcherInRoad() const noexcept { return tuningOn && tuningProcessor.enabled && ! tuningProcessor.live; }

    /** Writes the tuning readout into the meter bus, when the engine has its address. */
    void publishTuningReadout() noexcept;

    /** What IN KEY harmony follows: the chosen key when tuningKey names one, else the detected key once it is
        stable; otherwise the key is not known. */
    InKeyFeed inKeyFeed() const noexcept;

    /** Gives the LIVE and the POST chain the IN KEY feed of this chunk. */
    void feedInKey() noexcept;

    /** The stretcher's formant setting for the tuning formant control (0 ... 1): below 0.05 no formant move and no
        compensation, else a factor of 2^((f - 0.5) x 0.85) within 0.7 ... 1.4, with the formants compensated. */
    struct FormantSetting
    {
        float factor;
        bool compensate;
    };
    static FormantSetting formantSetting (float formant) noexcept;

    std::atomic<bool> prepared { false };
    ModeRouter router;
    VocalTuningProcessor tuningProcessor;
    DetectionReaders detectionReaders; // the editor's readers of the detector
    spectral::stretch::SpectralStretch<float> stretcher;
    std::vector<float> stretchInput, stretchOutput;
    std::vector<float> stretchSideRing;
    juce::AudioBuffer<float> stretchFeedScratch; // the chunk's input the stretcher is fed ahead of being heard
    int stretchSideWriteIndex = 0;
    int stretchLatency = 0;
    LevelMatchFollower tuningLevelMatch;
    DelayedReference tuningReference; // the input's power, as long as the stretcher holds the voice back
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
    bool stretcherRunning = false; // the last chunk ran the stretcher: its rings hold the voice up to now
    bool feedStretcher = false;    // while a road with the stretcher waits to be heard, it is fed from the chunk's input

private:
    bool stretcherCleared = true; // nothing has gone through the stretcher since it was last cleared

    void stepTuning (const juce::AudioBuffer<float>& chunk, bool correcting) noexcept; // the detector takes the chunk
    // One slice of the tuning step: corrects in LIVE or POST, or only analyses; returns whether the stretcher ran.
    bool tuneSlice (juce::AudioBuffer<float>& slice, bool post, bool detecting, bool stretched) noexcept;
    // Whether the tuning or a reader needs the detector's analyses.
    bool detectionWanted() const noexcept;
    void analyseOnly (juce::AudioBuffer<float>& chunk, bool detecting) noexcept;
    void correctLive (juce::AudioBuffer<float>& chunk) noexcept;
    bool correctPost (juce::AudioBuffer<float>& chunk) noexcept;              // true when the stretcher ran
    bool fitsStretcher (int numSamples) const noexcept;                       // a chunk the stretcher's buffers hold
    bool feedStretcherAhead (const juce::AudioBuffer<float>& chunk) noexcept; // true when the stretcher ran
    void stretchChunk (juce::AudioBuffer<float>& chunk, float correction) noexcept;
    void writeShifterHistory (const juce::AudioBuffer<float>& chunk) noexcept;
};
