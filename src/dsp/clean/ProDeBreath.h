#pragma once

#include "dsp/clean/analyzers/BreathAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** The cleanup stage's de-breath: a gain behind a 150 ms lookahead that follows the breath map, or an adaptive
    six-band breath detector of its own when the map is empty.

    Until the two modes are built it passes the audio through, delayed by its lookahead. */
struct ProDeBreath
{
    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    int upstreamLatency = 0;                      // latency of the tools before it, set by the cleanup stage
    double sampleRate = 44100.0;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 5> detectBank; // 80, 500, 2000, 5000, 10000 Hz
    juce::dsp::StateVariableTPTFilter<float> outputFilter;              // 2 kHz split of the delayed audio
    juce::AudioBuffer<float> delayBuffer;                               // channels x (lookahead + 1)
    int lookahead = 0;                                                  // trunc(0.15 x rate), also the latency
    int writeIndex = 0;
    std::vector<float> levelHistory; // level snapshots over four seconds
    std::vector<float> sortScratch;
    int historyLength = 0;
    int historyIndex = 0;
    float lowLevel = 1.0e-8f;
    float highLevel = 1.0e-4f;
    std::array<float, 6> bandEnv {};
    float level = 1.0e-8f;
    float score = 0.0f;
    int gapCount = 0;
    int armedCount = 0;
    int inBreath = 0;
    int breathLength = 0;
    std::array<float, 8> recentLevels {};
    int recentIndex = 0, recentCounter = 0;
    int recentInterval = 1;
    int refractory = 0;
    int resumeHold = 0;
    int releaseCountdown = 0;
    bool releaseArmed = false;
    float gainMain = 1.0f;
    float gainHigh = 1.0f;
    float gainDb = 0.0f; // readout
    int mapHold = 0;
    int historyCounter = 0;
    int historyInterval = 1;
    juce::SmoothedValue<float> amount;      // cleanDebreathAmount, 50 ms ramp
    juce::SmoothedValue<float> sensitivity; // cleanDebreathSensitivity, 50 ms ramp

    // Set by the block callback and the processor's preparation; read into the statistics.
    const BreathAnalyzer* analyzer = nullptr;
    int64_t timelinePos = -1;   // timeline sample of the chunk's first sample
    bool mapActive = false;     // the last chunk followed the breath map
    int64_t statsPosition = -1; // the position of the last chunk, for the statistics
    float peakDepth = 0.0f;     // largest map depth met since preparation

    void prepare (double newSampleRate, int maxBlockSize, int channels);

    void process (juce::AudioBuffer<float>& buffer) noexcept;
};

} // namespace ZuvovIvez
