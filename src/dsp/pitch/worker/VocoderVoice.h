#pragma once

#include "dsp/pitch/vocoder/VocoderSynthesizer.h"
#include "dsp/pitch/worker/SampleRing.h"

#include <atomic>

/**
    One synthesis voice of the Character pitch worker: a streaming synthesizer fed a frame at a time, and the ring its
    output waits in for the audio thread. The audio thread writes the two ratios and reads the ring; whoever runs the
    worker's chunk feeds the synthesizer and fills the ring.
*/
struct VocoderVoice
{
    enum class HandOver
    {
        queued,    // the frame is in the synthesizer's queue
        refreshed, // the synthesizer could neither take nor render a frame: it starts afresh, the frame is dropped
        dropped    // refused every attempt
    };

    static constexpr int handOverAttempts = 17;

    /** Sizes the ring (a power of two) and zeroes it. Allocates. */
    void setUpRing (int ringSize);

    /** Sets the synthesizer up afresh (5 ms frames, 64-sample buffers, 100 queue slots). Allocates. */
    void makeSynthesizer (int sampleRate, double framePeriodMs, int fftSize);

    /** Frees the synthesizer, when it was set up. */
    void destroy();

    /** Queues one frame (F0 in Hz, 0 unvoiced; the rows are copied), rendering whatever it makes ready. A full queue
        is retried after each render, up to handOverAttempts times; a synthesizer that can neither take the frame nor
        render is refreshed. */
    HandOver handOver (double f0, const double* envelope, const double* aperiodicity) noexcept;

    /** Renders every buffer the queue allows into the ring; what does not fit is dropped. */
    void drain() noexcept;

    vocoder::VocoderSynthesizer synth;
    bool synthReady = false;
    SampleRing outRing;
    std::atomic<float> pitchRatio { 1.0f };
    std::atomic<float> formantRatio { 1.0f };

    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread writes the ratios without a lock");
};
