#pragma once

#include "bridge/MeterReadings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

/**
    The level meters: the audio thread measures both meter points of every chunk in `process` and publishes the
    values of MeterReadings, which the editor reads. `prepare` and `prepareLufs` size and set up everything, so
    `process` is allocation-free.
*/
class GlobalMeters : public MeterReadings
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Sliding 0.3 s windows of mid, left and right squares with running sums. */
    struct RmsWindow
    {
        int index = 0;
        int count = 0;
        double sumMid = 0.0;
        std::vector<float> mid;
        double sumLeft = 0.0;
        double sumRight = 0.0;
        std::vector<float> left;
        std::vector<float> right;

        void resize (int length);
        void clear() noexcept;
        bool isSized (int length) const noexcept;
    };

    /** One K-weighting stage of one channel: the framework's biquad (transposed direct form II, the same sums in
        the same order), run inline so that a chunk costs no filter calls of its own. */
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float state1 = 0.0f, state2 = 0.0f;

        void setCoefficients (const Coefficients& coefficients) noexcept;
        void reset() noexcept { state1 = state2 = 0.0f; }
    };

    /** The two K-weighting stages of one meter point, per channel. */
    struct KWeighting
    {
        Biquad leftShelf, rightShelf, leftHighPass, rightHighPass;
    };

    /** Loudness sums of one meter point, integrated since the last reset. */
    struct LoudnessSums
    {
        double gatedSum = 0.0, gatedSeconds = 0.0, relativeSum = 0.0, relativeSeconds = 0.0;
    };

    int rmsWindowLength = 1;
    RmsWindow inputWindow;
    RmsWindow sourceWindow;

    double lufsSampleRate = 44100.0;
    bool lufsPrepared = false;
    Coefficients::Ptr kShelfCoefficients;
    Coefficients::Ptr kHighPassCoefficients;
    KWeighting sourceKWeighting;
    KWeighting inputKWeighting;
    LoudnessSums sourceLoudness;
    LoudnessSums inputLoudness;

    float inputPeakStateLeft = 0.0f, inputPeakStateRight = 0.0f;
    float sourcePeakStateLeft = 0.0f, sourcePeakStateRight = 0.0f;
    float inputRmsState = 0.0f;

    /** Sizes the RMS windows and sets the ballistics for a sample rate (a rate that is not finite
        or not above 1 counts as 44100). Meter values and peak states survive. */
    void prepare (double sampleRate);

    /** Builds the K-weighting stages for a sample rate and clears the loudness. */
    void prepareLufs (double sampleRate);

    void resetLufs() noexcept;
    void resetAll() noexcept;

    /** The meter step of one chunk. Both buffers are views of exactly the chunk's channels and
        samples; `source` is the input again when `meterSource` is "IN". Performs a requested reset first. */
    void process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source) noexcept;

    /** The output's block peaks of one chunk, for the editor's clip remark whatever the meters show. */
    void storeOutputPeaks (const juce::AudioBuffer<float>& output) noexcept;

private:
    struct PointValues
    {
        std::atomic<float>& peakLeft;
        std::atomic<float>& peakRight;
        std::atomic<float>& decayedLeft;
        std::atomic<float>& decayedRight;
        std::atomic<float>& decayed;
        std::atomic<float>& rmsMid;
        std::atomic<float>& rmsLeft;
        std::atomic<float>& rmsRight;
        std::atomic<float>& blockRmsLeft;
        std::atomic<float>& blockRmsRight;
        float& peakStateLeft;
        float& peakStateRight;
        RmsWindow& window;
    };

    struct PointLevels
    {
        float peakLeft, peakRight, midRms; // midRms is 0 when the window is not sized
    };

    PointLevels measurePoint (const juce::AudioBuffer<float>& buffer, const PointValues& point, float decay) noexcept;
    void takeResetRequest() noexcept;

    /** The ballistics of one chunk: a host's blocks keep their length, so they are computed again only when it
        changes (or the rate does). */
    struct ChunkBallistics
    {
        int length = 0;
        float peakDecay = 1.0f, rmsFall = 1.0f;
    };

    const ChunkBallistics& ballisticsFor (int numSamples) noexcept;

    double ballisticsSampleRate = 44100.0;
    ChunkBallistics chunkBallistics;
};

/** Adds one chunk to a meter point's integrated loudness (K-weighted, gated at -70 LUFS absolute
    and 10 LU below the running absolute-gated loudness) and stores the result, clamped to
    -99.9 ... 9.9, with its ready flag. Silent chunks are not counted. */
void lufsUpdateBlock (const juce::AudioBuffer<float>& block, double sampleRate, GlobalMeters::KWeighting& weighting,
                      double& gatedSum, double& gatedSeconds, double& relativeSum, double& relativeSeconds,
                      std::atomic<float>& loudness, std::atomic<bool>& ready) noexcept;
