#pragma once

#include "dsp/clean/analyzers/RoomAnalyzer.h"
#include "dsp/common/CookbookBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace ZuvovIvez
{

/** The cleanup stage's de-room: a broadband gain that follows the room map (map mode) or a correction and presence
    EQ (general mode), each with a four-band tail suppressor; always 2048 samples late.

    Until the modes are built it passes the audio through, delayed by its latency. */
struct ProDeroom
{
    static constexpr int latencySamples = 2048;
    static constexpr int positionFactor = 1; // timeline position scale of the room map

    ProDeroom();

    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    double sampleRate = 44100.0;
    int numChannels = 0;
    juce::AudioBuffer<float> delayRing; // general mode: channels x 2049, the 2048-sample delay line
    int delayIndex = 0;
    std::array<CookbookBiquad::FilterSet, 5> correctionEq;
    float lastAmount = -1.0f, lastTailMs = -1.0f;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 3> bandSplit; // 250, 1000, 4000 Hz
    std::array<float, 4> bandEnv {};
    std::array<float, 4> bandPeak {};
    std::array<int, 4> peakHold {};
    std::array<float, 4> bandGain { 1.0f, 1.0f, 1.0f, 1.0f };
    float envAttackCoef = 0.0f, envReleaseCoef = 0.0f;
    float lastGain = 1.0f;
    float gainFallCoef = 0.0f, gainRiseCoef = 0.0f;
    int peakHoldSamples = 0;
    juce::AudioBuffer<float> mapDelay; // map mode: channels x 2049
    int mapDelayLength = latencySamples;
    int mapWriteIndex = 0;
    juce::SmoothedValue<float> amount; // cleanDeroomAmount, 50 ms ramp
    juce::SmoothedValue<float> tailMs; // cleanDeroomTailMs, 50 ms ramp
    float presence = 0.0f;             // cleanDeroomPresence
    std::array<CookbookBiquad::FilterSet, 4> presenceEq;

    // Set by the block callback, the processor's preparation and the cleanup stage.
    std::array<float, 4> presenceGainDb {};
    float reductionDb = 0.0f; // readout for the statistics
    const RoomAnalyzer* roomAnalyzer = nullptr;
    int64_t roomPosition = -1; // timeline sample of the chunk's first sample
    int upstreamLatency = 0;   // latency of the tools before the de-room
    float mapGain = 1.0f;
    int mapHold = 0;

    void prepare (double newSampleRate, int maxBlockSize, int channels);

    /** Sets the five correction bands for an amount and a tail length (flat at amount 0). */
    void updateCorrectionEQ (float amountValue, float tailMsValue) noexcept;

    void process (juce::AudioBuffer<float>& buffer) noexcept;
};

} // namespace ZuvovIvez
