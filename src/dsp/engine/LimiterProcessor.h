#pragma once

#include "dsp/engine/LimiterPeakEstimate.h"
#include "dsp/engine/LimiterTopBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <limits>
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
    std::vector<std::vector<float>> recentInput;    // per channel: a stretch's samples and those before it, newest first
    std::vector<std::vector<float>> topBandOutputs; // per channel: the top band's output magnitudes by place in recentInput

    /** How much a stretch's samples bend (the largest second difference from each) and how large they are, and
        whether all are finite. */
    struct StretchExtent
    {
        int32_t length = 0;
        float bend = 0.0f, level = 0.0f;
        bool finite = true;
    };

    /** A channel's latest stretches' extents, newest at `newest`: a stretch's bound reads those of the stretches
        before it instead of their samples again. At least one frame a stretch, so 64 of them reach back further
        than any bound reads. */
    struct RecentExtents
    {
        std::array<StretchExtent, 64> entries;
        int32_t newest = 0;
    };
    std::vector<RecentExtents> recentExtents;
    float gain = 1.0f;
    int32_t holdCounter = 0;
    int32_t busyCounter = 0;
    float reductionDb = 0.0f; // gain reduction of the last chunk, -48 ... 0

    // Set by prepare: what an estimate can read at most, from the samples around it; the points' bound takes in their
    // top band's margin.
    LimiterPeakEstimate::SmoothBound pointsBound, newestBound;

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
    // What the settings give, kept from chunk to chunk and worked out again only when what they depend on changes: a
    // host writes the same settings chunk after chunk.
    struct EnvelopeCoefficients
    {
        float releaseMs = std::numeric_limits<float>::quiet_NaN();
        int32_t lookahead = -1;
        float attack = 0.0f, fastRelease = 0.0f, slowRelease = 0.0f;
    };
    struct CeilingGains
    {
        float ceilingDb = std::numeric_limits<float>::quiet_NaN(), marginDb = 0.0f;
        float ceiling = 1.0f, kneeStart = 1.0f; // the ceiling's gain and the gain where the knee starts
    };
    EnvelopeCoefficients envelopeCoefficients;
    CeilingGains ceilingGains;
    float readingGain = std::numeric_limits<float>::quiet_NaN(); // the gain whose reading reductionDb holds

    const EnvelopeCoefficients& envelopeCoefficientsFor (int32_t lookahead) noexcept;
    void followCeiling (float ceiling, float marginDb) noexcept;

    float lowestWantedGain (float wanted, int32_t lookahead, int64_t frameIndex) noexcept;

    /** Takes a stretch of each channel into recentInput and writes, for each frame, a level that no estimate of the
        frame reaches (the largest over the channels): from the two samples its points lie between and how much the
        stretch and the samples before it bend, so that only frames near the knee need their estimates. Returns the
        largest. */
    float boundEstimates (float* const* channels, int numChannels, int start, int length, bool newestToo, float* bounds) noexcept;

    /** The applied gains of a stretch whose wanted gains are all unity: the lowest over the lookahead frame by frame
        while lower gains remain in it, then unity, with the deque left as those frames leave it. Returns the number
        of frames worked frame by frame, after which every gain is unity. */
    int lookAheadOverUnity (float* applied, int length, int32_t lookahead) noexcept;

    /** The true-peak estimate of the frame at place `back` of recentInput, the largest over the channels: the new
        sample and the eight points, raised by the top band's margin, and with newestToo the newest interval's points.
        The first call of a stretch (topBandReady false) works out the top band's outputs of its frames and the window
        before them. */
    float estimateOfFrame (int numChannels, int back, int length, bool newestToo, bool& topBandReady) noexcept;
};
