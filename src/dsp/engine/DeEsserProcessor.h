#pragma once

#include "dsp/common/BiquadLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    The De-Esser section: a split-band de-esser with lookahead.

    A fourth-order crossover (two cascaded Butterworth sections per side) splits the signal into a low and a high
    band. A band-pass on the high band measures sibilance against the low band's level; when the ratio rises above
    the threshold, a smoothed gain turns a second band-pass of the high band down, on a copy of both bands delayed
    by the lookahead so that the gain arrives in time. Channels go in pairs: the filters and envelopes of both run
    side by side in the lanes of one register, with the same single-precision steps as one channel at a time. With `listenDelta` set the block carries only what is
    removed. With an amount of 0 the stage is the lookahead delay plus the crossover's all-pass.

    The chain core decides where it runs, fades it in and out and sets `running`; the block callback sets the
    controls once per chunk and copies the readings. Audio thread only.
*/
class DeEsserProcessor
{
public:
    /** The controls, within their limits: the settings reader clamps them. */
    struct Parameters
    {
        float amount = 0.5f;         // 0 ... 1: maximum cut 0 ... -20 dB, ratio 2 ... 12
        float frequencyHz = 6500.0f; // 2000 ... 12000: detector centre
        float width = 0.62f;         // 0 ... 1: detector Q 6 ... 0.5
        float sensitivity = 0.5f;    // 0 ... 1: threshold 0.85 ... 0.10
        float releaseMs = 90.0f;     // 20 ... 250

        bool operator== (const Parameters&) const = default;
    };

    /** The static curve of a block, from its amount and sensitivity: the detector value (sibilant band level over
        low band level) above which the band is turned down, a soft knee into the ratio, and the deepest cut. */
    struct Curve
    {
        float threshold;    // 0.85 at sensitivity 0 ... 0.10 at sensitivity 1
        float knee;         // 8 at amount 0 ... 4 at amount 1
        float ratio;        // 2 at amount 0 ... 12 at amount 1
        float maximumCutDb; // 0 ... -20
        float floorGain;    // the gain of the maximum cut

        static Curve forControls (float amount, float sensitivity) noexcept;

        /** The gain the band is turned toward for a detector value: 1 up to the threshold, never below the floor. */
        float targetGain (float detector) const noexcept;
    };

    /** Sizes everything for the chain's rate, largest block and channels, and starts from rest with the
        prepared lookahead (2 ms) in use. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& processSpec);

    /** New targets for the smoothed controls. */
    void setParameters (const Parameters& parameters) noexcept;

    /** Processes the block in place; a block longer than the prepared one is processed in prepared-size pieces,
        so the lookahead delay never lapses. Channels beyond the prepared ones pass unchanged. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    /** Puts the prepared lookahead in use (or none) and empties the delay lines. */
    void useLookahead (bool useIt) noexcept;

    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    int numChannels = 2;
    bool running = false;     // set by the chain core every block; while clear, process only clears the readings
    bool listenDelta = false; // output the removed band instead of the corrected signal

    /** The filters and envelopes of two channels side by side in lanes (a lone last channel takes both sides). */
    struct ChannelPair
    {
        BiquadLanes::State splitA, splitB;                   // crossover sections; lanes: high left, high right, low left, low right
        BiquadLanes::State bandDetect;                       // band-pass on the current high band (detector); lanes 0, 1
        BiquadLanes::State bandRemove;                       // band-pass on the delayed high band (what is removed); lanes 0, 1
        FloatLanes4 levels = FloatLanes4::all (0.0f);        // band-pass power envelope left, right; low band level left, right
        FloatLanes4 highEnvelopes = FloatLanes4::all (0.0f); // 0.8 ms envelope of the high band left, right; 10 ms left, right
    };
    std::vector<ChannelPair> channelPairs;

    // The coefficients every channel's filters share, made for the detector frequency and width in use.
    BiquadSection::Coefficients highSplit, lowSplit, band;

    juce::SmoothedValue<float> frequency, width, sensitivity, amount, release;

    float gain = 1.0f; // smoothed linear gain of the sibilant band
    float blockReductionDb = 0.0f;
    float smoothedReductionDb = 0.0f;
    float smoothedActivity = 0.0f;
    int holdCounter = 0;
    int holdLength = 0;

    int preparedLookahead = 22;
    int lookahead = 22; // M: the delay lines hold M + 1 samples
    juce::AudioBuffer<float> highDelay, lowDelay;
    int writeIndex = 0;

    float lastFrequency = -1.0f, lastWidth = -1.0f; // what the filter coefficients were last made for

    juce::AudioBuffer<float> highBand, lowBand;

    float reductionReading = 0.0f;    // dB, -60 ... 0
    float activityReading = 0.0f;     // 0 ... 1
    float frequencyReading = 6500.0f; // Hz, the detector frequency of the last block

private:
    /** The one-pole coefficients: the fixed ones set by the preparation, the two that follow the release once per
        block. */
    struct Envelopes
    {
        float bandAttack, bandRelease; // band power
        float lowAttack, lowRelease;   // low band level
        float highFast, highSlow;      // transient detection
        float gainAttack, gainRelease; // gain smoothing
    };

    void processPiece (juce::AudioBuffer<float>& block) noexcept;
    void stepControls (int numSamples, Curve& curve) noexcept;
    void makeCoefficients (float detectorHz, float detectorWidth) noexcept;
    void splitAndFollow (const juce::AudioBuffer<float>& block, int pair, int channels, int numSamples) noexcept;
    void findDetectorValues (int numSamples) noexcept;
    void followGain (int numSamples, const Curve& curve, float& minimumGain, float& activity) noexcept;
    void removeBand (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    void forgetWhatIsNotFinite() noexcept;
    void updateReadings (int numSamples, float minimumGain, float activity) noexcept;

    // Per sample of the block: the detector's band level, low level and transient ratio (each the largest over the
    // channels), the detector value, and 1 - gain.
    std::vector<float> bandLevels, lowLevels, transients, detectorValues, gainCuts;
    Envelopes envelopes {};
};
