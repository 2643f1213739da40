#pragma once

#include "dsp/pitch/vocoder/Aperiodicity.h"
#include "dsp/pitch/vocoder/F0Analysis.h"
#include "dsp/pitch/vocoder/SpectralEnvelope.h"
#include "dsp/pitch/worker/EnvelopeShaper.h"
#include "dsp/pitch/worker/F0Guard.h"
#include "dsp/pitch/worker/FrameSelection.h"
#include "dsp/pitch/worker/SampleRing.h"
#include "dsp/pitch/worker/VocoderVoice.h"
#include "util/WakeSignal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/**
    The Character pitch worker without its thread: the vocoder engine that re-pitches a mono voice.

    The audio thread pushes its input into the input ring and reads each voice's output ring latencySamples later.
    In between, workChunk analyses a window of the recent input every chunkSize new samples (about 23 ms): F0 per
    5 ms frame (EstimateF0, RefineF0), each frame taken once however many windows see it, its F0 guarded against
    octave jumps and short dropouts, its envelope and aperiodicity estimated; then per voice the F0 is scaled by the
    pitch ratio, the envelope reshaped by the formant ratio (and reinforced below the F0 when shifting down), and the
    frame resynthesised into the voice's ring.

    In real time a worker thread runs workChunk (runWorker), asleep until the audio thread wakes it; while the host
    renders offline the audio thread runs it itself (workOnInput). The busy flag keeps the two apart. The audio
    thread's side never allocates, locks or waits in real time; the analyses allocate their scratch per call.
*/
class VocoderPitchEngine
{
public:
    using Voice = VocoderVoice;
    static constexpr int maxVoices = 3;

    VocoderPitchEngine();
    ~VocoderPitchEngine();

    /** Sets everything up for the rate (0 or below counts as 44100): sizes, options and rings; every position and
        the analysis state start afresh, each voice ring with latencySamples zeros ahead of its reader. The analysis
        buffers and the synthesizers (most of the engine's memory) are let go: the first workChunk that finds input
        makes them, so an engine that is never fed never holds them. Allocates; only while no thread runs workChunk
        and the audio thread is not using the rings. */
    void setUp (double rate);

    /** Processes all input pushed before the call: returns true when it consumed at least one sample. A pending
        reset is performed first; the first input since the set-up makes the analysis buffers and synthesizers
        (allocating, on the worker thread in real time). Once the stop request (when given) is set, it returns after
        the analysis under way, leaving the rest of the input for the next call. */
    bool workChunk (const std::atomic<bool>* stopRequest = nullptr);

    /** Whether the analysis buffers and synthesizers exist (read by whoever runs workChunk). */
    bool hasAnalysis() const noexcept { return analysisMade; }

    // Audio thread.

    /** The pitch ratio (scales F0) and formant ratio (stretches the envelope; above 1 moves it up) of a voice. */
    void setVoiceRatios (int voice, float pitchRatio, float formantRatio) noexcept;

    /** Pushes as much of the mono input as fits in the input ring, returning how much that was; the rest is
        dropped, never waited for. */
    int pushInput (const float* samples, int count) noexcept;

    /** Gets the pushed input worked on: in real time wakes the worker; offline runs workChunk on this thread,
        yielding while the worker finishes a chunk, until the input is consumed. Offline it gives up after
        offlineWaitLimitMs (the reader then hears what there is, zeros past it) and counts that in offlineShortfalls. */
    void workOnInput();

    /** The next count samples of a voice; zeros once its ring runs dry. */
    void readVoice (int voice, float* destination, int count) noexcept;

    /** Asks for a reset, which the next workChunk performs: the analysis starts afresh and pending input is dropped,
        while queued output stays and each voice's lead is topped up to latencySamples. */
    void requestReset() noexcept;

    /** Skips the output every voice has queued: the reader hears zeros until the worker writes more. */
    void dropQueuedOutput() noexcept;

    // The worker thread.

    /** Runs chunks while there is input and the worker is enabled, asleep otherwise, until requestExit. An exit
        request also ends a chunk after the analysis under way. */
    void runWorker();
    void requestExit() noexcept;
    void clearExitRequest() noexcept { exitRequested.store (false, std::memory_order_release); }

    int sampleRate = 44100;
    int fftSize = 2048;
    int numBins = 1025;
    int hopSize = 220;
    double framePeriodMs = 5.0;
    vocoder::F0EstimateOption f0EstimateOption {};
    vocoder::EnvelopeOption envelopeOption {};
    vocoder::AperiodicityOption aperiodicityOption {};
    int windowSize = 4096;
    int chunkSize = 1024;
    int tailGuard = 1024;
    int framesPerWindow = 0;
    int frameCapacity = 0;
    int maxFramesPerChunk = 0;

    std::vector<double> windowRing;     // the last windowSize input samples, circular
    std::vector<double> analysisBuffer; // the window unrolled, oldest first
    std::vector<double> frameTimes, frameF0, refinedF0;
    std::vector<double> keptTimes, keptF0;
    std::vector<double> spectrogramStore, aperiodicityStore; // maxFramesPerChunk rows of numBins
    std::vector<double*> spectrogramRows, aperiodicityRows;
    EnvelopeShaper envelopeShaper;

    int ringIndex = 0;
    int samplesSinceAnalysis = 0;
    std::int64_t totalSamples = 0; // input samples since the last reset: the stream position
    FrameSelection frames;
    F0Guard f0Guard;

    int latencySamples = 8192; // the lead of every voice ring, = windowSize once set up

    SampleRing inputRing;
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> workerEnabled { true }; // false while the host renders offline
    std::atomic<bool> busy { false };         // held by whoever runs workChunk

    int numVoices = 1;
    std::array<Voice, maxVoices> voices;

    static constexpr double offlineWaitLimitMs = 200.0;
    std::atomic<int> offlineShortfalls { 0 }; // offline blocks that went on before their input was worked on

private:
    bool tryWork (const std::atomic<bool>* stopRequest);
    void makeAnalysis();
    void releaseAnalysis();
    void resetStream() noexcept;
    void clearAnalysisState() noexcept;
    void analyse();
    void synthesiseFrames (int count) noexcept;

    bool analysisMade = false; // written by setUp and by whoever runs workChunk
    std::atomic<bool> exitRequested { false };
    WakeSignal wakeSignal;
};
