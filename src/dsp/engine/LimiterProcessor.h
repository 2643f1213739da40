#pragma once

#include "dsp/engine/LimiterPeakEstimate.h"
#include "dsp/engine/LimiterTopBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/**
    The output limiter: a soft-knee gain computer on a true-peak estimate (each new sample and the
    eight points of LimiterPeakEstimate that lie between earlier ones, raised by LimiterTopBand's
    margin for what those points miss at the top of the band), attack with hold, a release
    that slows down after sustained limiting, an optional lookahead and a final clamp to the ceiling.
    With a lookahead the signal is delayed, and the envelope attacks toward the lowest gain wanted
    over the lookahead, fast enough to settle before the sample that wants it comes out; so the
    true peak stays at the ceiling without the clamp. Without one (LIVE) the attack is immediate, the
    estimate also reads the points between the newest two samples, and levels are read 0.5 dB high:
    what it cannot foresee keeps the true peak within about 0.5 dB of the ceiling on a voice.

    The block callback writes the settings every chunk; `prepare` sizes everything for the largest
    lookahead (5 ms), so `process` never allocates. The running state survives chunks and is only
    cleared by `prepare`.
*/
struct LimiterProcessor
{
    struct MinEntry
    {
        int64_t index = 0;
        float gain = 0.0f;
    };

    /** The last input samples of a channel, which the true-peak estimate reads. */
    using TruePeakState = LimiterPeakEstimate::History;

    double sampleRate = 44100.0;
    int32_t numChannels = 2;
    int32_t maxBlockSize = 512;

    // Settings, written every chunk.
    bool enabled = true;
    bool live = true;                                     // LIVE mode: no lookahead, no delay
    float releaseMs = 100.0f;                             // 20 ... 500
    float lookaheadMs = 2.0f;                             // 0 ... 5
    juce::LinearSmoothedValue<float> ceilingDb { -1.0f }; // -12 ... 0, the target is set every chunk

    // Running state.
    int32_t maxLookaheadSamples = 0;
    int32_t lookaheadSamples = 0;
    std::vector<std::vector<float>> delayLines;
    int32_t delayWritePos = 0;
    int64_t sampleCounter = 0;    // 64-bit: a session never runs long enough to wrap it
    std::vector<MinEntry> window; // the lowest wanted gain of the last la + 1 frames
    int32_t windowHead = 0;
    int32_t windowCount = 0;
    std::vector<TruePeakState> truePeak;
    std::vector<LimiterTopBand::Follower> topBand; // one per channel
    float gain = 1.0f;
    int32_t holdCounter = 0;
    int32_t busyCounter = 0;
    float reductionDb = 0.0f; // gain reduction of the last chunk, -48 ... 0

    // Set by prepare: no estimate exceeds the largest magnitude of its samples times estimateBound, plus the top
    // band's margin, which stays below that magnitude times topBandBound.
    float estimateBound = 0.0f;
    float topBandBound = 0.0f;

    void prepare (double newSampleRate, int channels, int blockSize);

    /** Puts the ceiling at a value at once, without its glide: a preparation starts at the ceiling that is set. */
    void startAtCeiling (float ceiling) noexcept { ceilingDb.setCurrentAndTargetValue (ceiling); }

    /** Limits the first channels and samples of buffer in place (delayed by the lookahead). */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Lookahead in samples for the present settings: 0 in LIVE, else the lookahead time rounded,
        limited to the prepared room. */
    int32_t computeLookaheadSamples() const noexcept;

    /** The knee's gain reduction in dB for a level L against a ceiling T (both dB). */
    static float gainReductionDb (float levelDb, float ceilingDb) noexcept;

private:
    float lowestWantedGain (float wanted, int32_t lookahead, int64_t frameIndex) noexcept;

    /** True when no estimate of the stretch of frames can reach the knee that starts at kneeStart (a gain): every
        sample its estimates read lies low enough that neither the filter's largest gain nor the top band's margin
        lifts it there. The stretch's samples then go into the histories and top bands unestimated, and every wanted
        gain of the stretch is unity. */
    bool skipBelowKnee (float* const* channels, int numChannels, int start, int length, float kneeStart) noexcept;
};
