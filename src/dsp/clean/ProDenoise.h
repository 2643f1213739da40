#pragma once

#include "dsp/clean/analyzers/NoiseAnalyzer.h"
#include "dsp/common/CookbookBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace ZuvovIvez
{

/** The cleanup stage's de-noiser: hum notches, a six-band reduction behind a 25 ms lookahead that follows the noise
    analysis (or its own floor tracker), and presence restoration. Prepared for the clean chain only.

    Until the reduction is built it passes the audio through, delayed by its latency. */
struct ProDenoise
{
    /** Adaptive-mode state of one band. */
    struct BandTracker
    {
        float env = 1.0e-8f;
        float gain = 1.0f;
        float floorDb = -60.0f;
        float certainty = 0.35f;
        float segmentMinDb = 999.0f;
        std::array<float, 12> minRing { -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f };
        int segmentCount = 0;
        int ringIndex = 0;
        int ringFill = 0;
        float accum = 0.0f;
    };

    /** A hum-notch biquad normalised by a0 (identity until a hum is known). */
    struct Notch
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    static constexpr int numBands = 6;

    ProDenoise();

    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    double sampleRate = 44100.0;
    int numChannels = 2;
    int segmentLength = 2646;                                           // adaptive-mode segment, 60 ms
    std::array<juce::dsp::StateVariableTPTFilter<float>, 5> detectBank; // split of the undelayed input
    std::array<juce::dsp::StateVariableTPTFilter<float>, 5> synthBank;  // split of the delayed input
    juce::AudioBuffer<float> delayBuffer;                               // numChannels x (latencySamples + 1)
    int latencySamples = 0;                                             // the lookahead, trunc(0.025 x rate)
    int writeIndex = 0;
    std::array<BandTracker, numBands> bandTrackers;
    juce::SmoothedValue<float> amount;   // cleanDenoiseAmount, 30 ms ramp
    juce::SmoothedValue<float> smoothMs; // cleanDenoiseSmoothMs, 30 ms ramp
    float presence = 0.0f;               // cleanDenoisePresence
    std::array<CookbookBiquad::FilterSet, 4> presenceFilters;
    std::array<float, 4> presenceDb {};
    float reductionDb = 0.0f;                // readout, 0 or negative
    const NoiseAnalyzer* analyzer = nullptr; // the processor's noise analyzer
    int64_t timelinePos = -1;                // timeline sample of the block start, -1 when unknown
    std::array<float, numBands> profileEnv {};
    std::array<float, numBands> profileGain {};
    bool profileActive = false;
    float profileEngaged = 0.0f;
    std::array<Notch, 8> notchCoeffs {};
    float notchState[8][2][2] {};
    int notchCount = 0;
    float lastHumHz = -1.0f;
    float lastNotchAmount = 1.0f;

    void prepare (double newSampleRate, int maxBlockSize, int channels);

    /** Transport jump: the profile envelopes and gains start again. */
    void resetHistory() noexcept;

    void process (juce::dsp::AudioBlock<float>& block) noexcept;
};

} // namespace ZuvovIvez
