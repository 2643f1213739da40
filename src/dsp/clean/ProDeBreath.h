#pragma once

#include "dsp/clean/BreathBands.h"
#include "dsp/clean/analyzers/BreathAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** The cleanup stage's de-breath: lowers breaths behind a lookahead of 150 ms, which is also its latency.

    Each chunk runs in one of two modes over one delay line that both keep writing:
    - map mode, while the breath map holds regions: a broadband gain follows the map's depth at the timeline position
      of the sample being output, down to 36 dB at full amount and depth (relaxing toward unity while the host gives
      no position);
    - detector mode, while the map is empty: a six-band detector on the undelayed input tells breaths from speech by
      their spectral shape, their level between the quiet and loud ends of the last four seconds, and the speech gap
      they sit in, and lowers a breath by up to 30 dB, with up to 16.5 dB more above 2 kHz.
    Both modes keep both gains, so a change of mode is continuous. Everything removed goes to the delta bus, so that
    the output plus the bus is the input delayed by the lookahead. */
struct ProDeBreath
{
    static constexpr float mapDepthDb = 36.0f;     // the map's cut at full amount and depth
    static constexpr float mapGainFloor = 0.012f;  // the map gain never cuts deeper
    static constexpr int mapLookBehind = 256;      // the map is also read this many samples before the output sample
    static constexpr int mapHoldSamples = 512;     // how long the map gain holds once its target rises
    static constexpr float detectorFloor = 0.025f; // the detector's main gain never cuts deeper
    static constexpr float detectorHighFloor = 0.015f;

    juce::AudioBuffer<float>* deltaBus = nullptr; // set by the cleanup stage before every call
    int upstreamLatency = 0;                      // latency of the tools before it, set by the cleanup stage
    double sampleRate = 44100.0;
    BreathBands::Split detectBank;                         // split of the undelayed input
    juce::dsp::StateVariableTPTFilter<float> outputFilter; // 2 kHz split of the delayed audio for the high gain
    juce::AudioBuffer<float> delayBuffer;                  // channels x (lookahead + 1)
    int lookahead = 0;                                     // trunc(0.15 x rate), also the latency
    int writeIndex = 0;
    std::vector<float> levelHistory; // level snapshots over four seconds
    std::vector<float> sortScratch;  // where the two percentiles of the history are selected
    int historyLength = 0;
    int historyIndex = 0;
    float lowLevel = 1.0e-8f;  // smoothed 10th percentile of the history
    float highLevel = 1.0e-4f; // smoothed 90th percentile of the history
    BreathBands::Bands bandEnv {};
    float level = 1.0e-8f; // broadband level
    float score = 0.0f;    // smoothed breath score 0..1
    int gapCount = 0;      // samples in the current speech gap
    int armedCount = 0;    // samples the detector stays armed after a gap
    int inBreath = 0;
    int breathLength = 0; // samples since the breath began
    std::array<float, 8> recentLevels {};
    int recentIndex = 0, recentCounter = 0;
    int recentInterval = 1;
    int refractory = 0;       // samples before a new breath may start after speech
    int resumeHold = 0;       // samples during which speech resuming cancels the hold
    int releaseCountdown = 0; // samples of attenuation left after a breath
    bool releaseArmed = false;
    float gainMain = 1.0f; // gain of the whole signal
    float gainHigh = 1.0f; // extra gain of the part above 2 kHz
    float gainDb = 0.0f;   // readout
    int mapHold = 0;       // samples the map gain holds before releasing
    int historyCounter = 0;
    int historyInterval = 1;
    juce::SmoothedValue<float> amount;      // cleanDebreathAmount, 50 ms ramp
    juce::SmoothedValue<float> sensitivity; // cleanDebreathSensitivity, 50 ms ramp

    // Set by the block callback and the processor's preparation; read into the statistics.
    const BreathAnalyzer* analyzer = nullptr;
    int64_t timelinePos = -1;   // timeline sample of the chunk's first sample, -1 when the host gives none
    bool mapActive = false;     // the last chunk followed the breath map
    int64_t statsPosition = -1; // the position of the last chunk, for the statistics
    float peakDepth = 0.0f;     // largest map depth met since preparation

    /** Sizes and clears the delay line, the filters, the history and the scratch, and starts every state afresh.
        Allocates. */
    void prepare (double newSampleRate, int maxBlockSize, int channels);

    /** Empties the delay line and the filters, for a start after a time out of the chain: the first lookahead's
        worth of output is then silence rather than audio from when the tool last ran. The detector keeps what it
        learned of the voice's levels. */
    void clearLookahead() noexcept;

    /** One chunk in place: delays it and applies the gain of the mode the breath map asks for. Channels beyond the
        prepared ones are left as they are. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    /** What the detector's thresholds are at one sensitivity (0..1): higher finds breaths more readily. */
    struct DetectorThresholds
    {
        // Bounds of the crest, low-mid, tilt and share ratios, and of the share above 2 kHz.
        std::array<float, 4> ratioLow {}, ratioHigh {};
        float highShareLow = 0.0f, highShareHigh = 0.0f;

        // Bounds of the level relative to the loud end, and the share of it above which speech has resumed.
        float levelLow = 0.0f, levelHigh = 0.0f;
        float resumeRatio = 0.0f;

        // Lengths in samples.
        int gapLength = 0, armedWindow = 0, shortestBreath = 0, release = 0, refractoryTime = 0;

        float enterScore = 0.0f, exitScore = 0.0f;

        static DetectorThresholds at (float sensitivityValue, double rate) noexcept;
    };

    /** Per-sample one-pole coefficients exp(-1 / (t x rate)), set by `prepare`. */
    struct Coefficients
    {
        float mapAttack = 0.0f, mapRelease = 0.0f;               // 1 ms, 15 ms
        float envRise = 0.0f, envFall = 0.0f;                    // 5 ms, 12 ms
        float levelRise = 0.0f, levelFall = 0.0f;                // 6 ms, 30 ms
        float scoreFast = 0.0f, scoreSlow = 0.0f;                // 25 ms, 50 ms
        float gainFall = 0.0f, mainRise = 0.0f, highRise = 0.0f; // 15 ms, 65 ms, 80 ms
        float history = 0.0f;                                    // per snapshot, 0.5 s
    };

    Coefficients k;
    DetectorThresholds thresholds;
    float thresholdsSensitivity = -1.0f;     // the sensitivity the thresholds were computed for
    int resumeHoldSamples = 0;               // trunc(0.3 x rate)
    std::vector<float> mainGains, highGains; // per-sample gains of a piece of the chunk

    void followMap (const BreathMap* map, int64_t firstOutputPosition, int length, float& chunkPeak) noexcept;
    float nextMapGain (float amountValue, float depth) noexcept;
    void detectBreaths (const juce::dsp::AudioBlock<float>& input) noexcept;
    bool isArmed (bool wide) noexcept;
    float rawScore (bool wide) const noexcept;
    bool updateBreathState (bool wide, bool armed, bool held) noexcept;
    void endRelease() noexcept;
    void trackLevelHistory() noexcept;
    void applyMainGains (juce::dsp::AudioBlock<float>& piece, int start, int chunkLength) noexcept;
    void applySplitGains (juce::dsp::AudioBlock<float>& piece, int start, int chunkLength) noexcept;
    float* deltaChannel (int channel, int chunkLength) const noexcept; // null when the bus cannot take the chunk
};

} // namespace ZuvovIvez
