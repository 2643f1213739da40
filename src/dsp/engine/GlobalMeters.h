#pragma once

#include "bridge/MeterReadings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

/**
    The level meters: `process` takes both meter points' frames, gathers a stretch of `stretchLength` frames once it
    is complete (holding the frames of a stretch that the host's blocks cut into pieces) and finishes it, whatever
    length the host's blocks have, publishing the values of MeterReadings, which the editor reads. `prepare` and `prepareLufs` size and set up everything, so `process` is
    allocation-free.
*/
class GlobalMeters : public MeterReadings
{
public:
    GlobalMeters() = default;
    GlobalMeters (const GlobalMeters&) = delete; // each point's views refer to this object's own members
    GlobalMeters& operator= (const GlobalMeters&) = delete;

    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** Frames per meter stretch: the block peaks and RMS, the ballistics and the loudness's gating blocks are taken
        over stretches of this length, so every reading is the same whatever blocks the host cuts the audio into. */
    static constexpr int stretchLength = 256;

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

    /** What one meter point has gathered of the stretch in progress: its channels' peaks and its sums of squares,
        taken in sample order so that they do not depend on where the host's blocks begin. */
    struct StretchSums
    {
        float peakLeft = 0.0f, peakRight = 0.0f;
        double left = 0.0, right = 0.0, mid = 0.0, weighted = 0.0;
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

    int stretchFill = 0;
    StretchSums inputStretch;
    StretchSums sourceStretch;
    float outputStretchPeakLeft = 0.0f, outputStretchPeakRight = 0.0f;
    bool outputFollowsSource = false; // the output's stretch peaks are the source's, taken when it is gathered

    /** The frames of the stretch in progress that are not gathered yet: the input's and the source's channels (at
        most two each), kept until the stretch is complete or their channels change, so that the points are gathered
        once a stretch rather than once a chunk. */
    struct Held
    {
        std::vector<float> samples; // input left and right, then source left and right, stretchLength frames each
        int frames = 0;
        int inputChannels = 0, sourceChannels = 0;

        const float* channel (int index) const noexcept { return samples.data() + (size_t) index * stretchLength; }
    };
    Held held;

    /** Sizes the RMS windows and sets the ballistics for a sample rate (a rate that is not finite
        or not above 1 counts as 44100); a stretch in progress starts again. Meter values and peak states survive. */
    void prepare (double sampleRate);

    /** Builds the K-weighting stages for a sample rate and clears the loudness. */
    void prepareLufs (double sampleRate);

    void resetLufs() noexcept;
    void resetAll() noexcept;

    /** The meter step of one chunk. The buffers are views of exactly the chunk's channels and samples; `source` is
        the input again when `meterSource` is "IN"; `output` gives the output's peaks for the editor's clip remark
        whatever the meters show (the source again by default). Performs a requested reset first. */
    void process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source,
                  const juce::AudioBuffer<float>& output) noexcept;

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
        std::atomic<float>& loudness;
        std::atomic<bool>& loudnessReady;
        float& peakStateLeft;
        float& peakStateRight;
        RmsWindow& window;
        KWeighting& weighting;
        LoudnessSums& loudnessSums;
        StretchSums& stretch;
    };

    const PointValues inputPoint { inputPeakLeft, inputPeakRight, inputPeakDecayedLeft, inputPeakDecayedRight,
                                   inputPeakDecayed, inputRmsMid, inputRmsLeft, inputRmsRight,
                                   inputBlockRmsLeft, inputBlockRmsRight, inputLufs, inputLufsReady,
                                   inputPeakStateLeft, inputPeakStateRight, inputWindow, inputKWeighting,
                                   inputLoudness, inputStretch };
    const PointValues sourcePoint { sourcePeakLeft, sourcePeakRight, sourcePeakDecayedLeft, sourcePeakDecayedRight,
                                    sourcePeakDecayed, sourceRmsMid, sourceRmsLeft, sourceRmsRight,
                                    sourceBlockRmsLeft, sourceBlockRmsRight, sourceLufs, sourceLufsReady,
                                    sourcePeakStateLeft, sourcePeakStateRight, sourceWindow, sourceKWeighting,
                                    sourceLoudness, sourceStretch };

    /** Adds frames of both points to their stretches, RMS windows and K-weighting: each point's left and right
        channels (right null for one channel; the source's left null when it has none). */
    void gather (const float* inputLeft, const float* inputRight, const float* sourceLeft, const float* sourceRight,
                 int length) noexcept;
    /** Adds frames of one or two channels (right null for one) to a point's stretch and its RMS window. */
    void gatherLevels (const float* left, const float* right, int length, const PointValues& point) noexcept;
    /** Adds the K-weighted squares of both points' frames to their stretches: the four channels side by side in
        lanes, the source's lanes left unkept when it has no channels. */
    void gatherWeighted (const float* inputLeft, const float* inputRight, const float* sourceLeft, const float* sourceRight,
                         int length, bool withSource) noexcept;
    /** A stretch begun anew: nothing gathered, nothing held. */
    void startStretchAgain() noexcept;
    /** Frames [start, start + length) of both points' chunks, gathered now or held for later. */
    void gatherOrHold (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& source, int start, int length) noexcept;
    void gatherHeld() noexcept;
    /** Publishes a point's readings of the stretch just completed and starts its next stretch. */
    void finish (const PointValues& point) noexcept;
    void finishStretch() noexcept;
    void takeResetRequest() noexcept;

    double stretchSeconds = stretchLength / 44100.0;
    float peakDecay = 1.0f, rmsFall = 1.0f;
};

/** Adds one gating block, of the K-weighted mean square and duration given, to a meter point's integrated loudness
    (gated at -70 LUFS absolute and 10 LU below the running absolute-gated loudness) and stores the result, clamped
    to -99.9 ... 9.9, with its ready flag. Silent blocks are not counted. */
void addLoudnessBlock (double meanSquare, double seconds, GlobalMeters::LoudnessSums& sums, std::atomic<float>& loudness,
                       std::atomic<bool>& ready) noexcept;
