#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/**
    The output auto-level pass: for four seconds of processed audio it compares the level entering
    the chain with the level leaving it, in 0.4 s segments gated to the voice, and learns the output
    trim that brings the output back to the input's level.

    The message thread only posts requests (start, stop); the block callback takes them at the start
    of a chunk, so the learner's accumulators are only ever touched by the audio thread. The end of
    a pass is handed back through an atomic flag that the timer takes.
*/
class OutputAutoLevelLearner
{
public:
    static constexpr int maxSegments = 12;
    static constexpr float minTrim = 0.000001f;
    static constexpr float maxTrim = 1024.0f;

    struct Segment
    {
        double inputSumSquares = 0.0;
        double outputSumSquares = 0.0;
        float inputPeak = 0.0f;
        float outputPeak = 0.0f;
        int32_t sampleCount = 0;
    };

    /** Sets the segment and pass lengths for a sample rate; call while no block is processed. */
    void prepare (double sampleRate) noexcept;

    /** Any thread: asks for a new pass that starts from the given trim. */
    void requestStart (float currentTrim) noexcept;
    /** Any thread: asks to stop a running pass without a result. */
    void requestStop() noexcept;
    /** Message thread: true once after a pass has ended. */
    bool takeFinished() noexcept { return finished.exchange (false); }
    bool isActive() const noexcept { return active.load(); }
    int getSamplesLeft() const noexcept { return countdown.load(); }

    /** Audio thread, start of a chunk: applies a posted request; returns whether a pass runs in this chunk. */
    bool beginChunk() noexcept;
    /** Audio thread: measures the chunk's raw input (first numChannels channels). */
    void measureInput (const juce::AudioBuffer<float>& input, int numChannels, int numSamples) noexcept;
    /** Audio thread: measures the chunk's output and advances the pass. Returns true when the pass
        ended in this chunk; learnedTrim then holds the trim to put in force. */
    bool endChunk (const juce::AudioBuffer<float>& output, int numChannels, int numSamples, float& learnedTrim) noexcept;

    /** A trim held within minTrim..maxTrim. */
    static float clampTrim (float trim) noexcept;

    /** The trim that a finished pass puts in force, from its segments and the trim it started from. */
    static float evaluate (const Segment* segments, int numSegments, float startTrim) noexcept;

private:
    struct Accumulator
    {
        double inputSumSquares = 0.0, outputSumSquares = 0.0;
        float inputPeak = 0.0f, outputPeak = 0.0f;
        int32_t frames = 0;
    };

    enum Request : int
    {
        none,
        start,
        stop
    };

    void storeSegment (int32_t sampleCount) noexcept;

    std::atomic<int> request { none };
    std::atomic<float> requestedStartTrim { 1.0f };
    std::atomic<bool> active { false };
    std::atomic<int32_t> countdown { 0 };
    std::atomic<bool> finished { false };

    std::array<Segment, maxSegments> segments {};
    int segmentCount = 0;
    int32_t windowSamples = 0;
    int32_t passSamples = 0;
    int channels = 0;
    float startTrim = 1.0f;
    Accumulator accumulator;
    double chunkInputSumSquares = 0.0;
    float chunkInputPeak = 0.0f;
};
