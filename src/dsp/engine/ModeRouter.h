#pragma once

#include "diagnostics/EffectsTrace.h"
#include "dsp/common/ClickFreeSwitch.h"
#include "dsp/engine/DspEngineCore.h"
#include "dsp/engine/OversamplingManager.h"

#include <atomic>

// The three chains (clean, LIVE, POST), the POST chain's oversampler and the 15 ms crossfade
// between the LIVE and the POST output. The audio thread requests the mode once per chunk, routes
// the chunk and runs the selected chain's Vocal Suite; other threads only read the mode in force
// and the latency, and post immediate mode switches for the audio thread to apply.
class ModeRouter
{
public:
    enum Mode : int
    {
        LIVE = 0,
        POST = 1
    };

    // Prepares the three chains, the oversampler, the crossfade and the scratch buffers for the
    // host rate, block and channels, and rests in LIVE. Allocates: processing must be suspended.
    void prepare (double sampleRate, int maxBlock, int channels, int factor);

    // With suiteMemoryOnDemand set before a preparation, the chains' Vocal Suite modules (Harmony's and Character's
    // voices, rings and pitch worker, the Delay's lines, the Reverb's tank) get no memory there: a chunk with a
    // module on asks for it and makeWantedSuiteMemory makes it (off the audio thread, never during a preparation);
    // until then the module is silent.
    bool suiteMemoryOnDemand = false;
    bool makeWantedSuiteMemory(); // true when it made any

    // Switches at once, without a crossfade. Writes what the audio thread uses: call it only while
    // processing is suspended (preparation); otherwise post the switch with requestModeImmediate.
    void setModeImmediate (int mode) noexcept;

    // Posts an immediate switch that the audio thread applies at the start of its next chunk.
    void requestModeImmediate (int mode) noexcept;

    // Audio thread, first router call of every chunk: applies a posted immediate switch, then the
    // crossfaded change to the requested mode.
    void requestMode (int mode) noexcept;

    // Audio thread: runs the chain of the mode in force on the chunk, or both chains blended while
    // the mode crossfade runs.
    void route (juce::AudioBuffer<float>& buffer) noexcept;

    // Audio thread: runs the POST chain in place, oversampled when oversampling is on.
    void processPost (juce::AudioBuffer<float>& buffer) noexcept;

    // Audio thread: runs the Vocal Suite of the selected chain at the host rate, and counts the call for the trace.
    void applyEffects (juce::AudioBuffer<float>& buffer) noexcept;

    // Latency in samples at the host rate of the mode in force (or of a posted immediate switch).
    int getLatencySamples() const noexcept;

    // The share of it that the clean chain's lookahead tools add, as they run now.
    int cleanLatencySamples() const noexcept;

    // The target mode while the crossfade runs, else the current mode.
    int getModeInForce() const noexcept;

    DspEngineCore& coreOfModeInForce() noexcept { return getModeInForce() == POST ? postCore : liveCore; }

    DspEngineCore cleanCore;
    DspEngineCore liveCore;
    DspEngineCore postCore;
    int oversamplingFactor = 1;
    OversamplingManager postOversampler;
    juce::AudioBuffer<float> oversampledScratch;
    ClickFreeSwitch modeSwitch;
    std::atomic<int> currentMode { LIVE };
    std::atomic<int> targetMode { LIVE };
    juce::AudioBuffer<float> liveFadeScratch;
    juce::AudioBuffer<float> postFadeScratch;

    EffectsTrace effectsTrace;

    static constexpr int noModePosted = -1;
    std::atomic<int> postedImmediateMode { noModePosted };

private:
    void applyPostedModeSwitch() noexcept;
    void routeCrossfade (juce::AudioBuffer<float>& buffer) noexcept;
};
