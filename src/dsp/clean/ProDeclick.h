#pragma once

#include "dsp/clean/analyzers/ClickAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace ZuvovIvez
{

/** The cleanup stage's de-click: a mouth-click detector with smoothed high-band and broadband gains, and repairs of
    short stretches inside a 1024-sample ring, following the click map or a slope detector of its own. A plain
    structure of fixed arrays for at most 8 channels; it delays the audio by 96 samples.

    Until the detectors and repairs are built it passes the audio through, delayed by its latency. */
struct ProDeclick
{
    static constexpr int maxChannels = 8;
    static constexpr int ringSize = 1024;
    static constexpr int latencySamples = 96;

    using ChannelRing = std::array<std::array<float, ringSize>, maxChannels>;
    template <typename T>
    using PerChannel = std::array<T, maxChannels>;

    double sampleRate = 44100.0;
    int numChannels = 0; // channels handled, min(prepared, 8)
    float energyAttackCoef = 0.0f, energyReleaseCoef = 0.0f;
    float slopeAttackCoef = 0.0f, slopeReleaseCoef = 0.0f;
    float curveAttackCoef = 0.0f, curveReleaseCoef = 0.0f;
    ChannelRing inputRing {};   // the output reads it 96 samples late
    ChannelRing removedRing {}; // what the repairs took out of each slot
    PerChannel<int> writeIndex {};
    PerChannel<float> prevSample {};
    PerChannel<float> prevSlope {};
    PerChannel<float> energyEnv {};
    PerChannel<float> slopeEnv {};
    PerChannel<float> curveEnv {};
    PerChannel<int> runLength {};
    PerChannel<float> runPeakSlope {};
    PerChannel<float> runPeakCurve {};
    PerChannel<int> repairCenter {};
    PerChannel<int> pendingWidth {};
    PerChannel<bool> pending {};
    PerChannel<int> countdown {};
    PerChannel<int> holdoff {};
    float svfG = 0.0f, svfK = 0.0f, svfH = 0.0f; // crossover and detector high-pass at min(3 kHz, 0.45 x rate)
    std::array<float, 4> gainCoefs {};
    float highGainRiseCoef = 0.0f;
    std::array<float, 2> broadGainCoefs {};
    int latchLimit = 0;
    int dipCount = 0;
    ChannelRing highGainRing {};
    ChannelRing broadGainRing {};
    std::array<PerChannel<float>, 6> splitState {};
    std::array<PerChannel<float>, 2> detectState {};
    PerChannel<float> hpFastEnv {};
    PerChannel<float> hpSlowEnv {};
    PerChannel<int> hpRun {};
    PerChannel<bool> hpLatched {};
    PerChannel<float> highGainEnv {};
    PerChannel<float> broadGainEnv {};
    PerChannel<float> prevHighGain {};
    PerChannel<float> prevBroadGain {};
    PerChannel<float> levelEnv {};
    PerChannel<float> levelTrend {};
    PerChannel<float> fastEnv {};
    PerChannel<float> slowEnv {};
    PerChannel<int> broadRun {};
    std::array<float, 2> levelCoefs {};
    float slowCoef = 0.0f;
    std::array<float, 2> trendCoefs {};

    // Set by the block callback, the processor's preparation and the cleanup stage.
    juce::SmoothedValue<float> clickSensitivity; // cleanClickSensitivity, 20 ms ramp
    int clicksLastChunk = 0;                     // repairs plus gain dips of the last chunk
    const ClickAnalyzer* clickAnalyzer = nullptr;
    juce::AudioBuffer<float>* deltaBus = nullptr;
    int64_t clickPosition = -1; // timeline sample of the chunk's first sample

    void prepare (double newSampleRate, int channels);

    /** Processes the first min(handled, buffer) channels in place. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;
};

} // namespace ZuvovIvez
