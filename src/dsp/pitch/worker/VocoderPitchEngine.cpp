/*
 * Sizes and runs the engine around the chunk work: the audio thread feeds the input ring and
 * drains the voice rings, while one thread at a time, the holder of the busy flag, does the work
 * between them. setUp derives every size from the sample rate and leaves the heavy buffers unmade.
 * Resets and exits are only flagged by the caller and carried out by the thread that works. The
 * same tryWork serves the worker's loop and the offline path.
 */
#include "dsp/pitch/worker/VocoderPitchEngine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr double f0FloorHz = 71.0;
constexpr double f0CeilingHz = 800.0;
constexpr double voicingThreshold = 0.85;
constexpr double shortestWindowSeconds = 0.093;
constexpr double chunkSeconds = 0.023;

// The sample rings find a slot by masking the position, which works only for powers of two. An
// exact power is kept: 4096 stays 4096, 4101 gives 8192.
int nextPowerOfTwo (int atLeast)
{
    int size = 1;
    while (size < atLeast)
        size *= 2;
    return size;
}

/** Halves away from zero. */
int roundHalfAway (double x)
{
    return (int) (x > 0.0 ? x + 0.5 : x - 0.5);
}
} // namespace

VocoderPitchEngine::VocoderPitchEngine() = default;

VocoderPitchEngine::~VocoderPitchEngine()
{
    for (auto& voice : voices)
        voice.destroy();
}

void VocoderPitchEngine::setUp (double rate)
{
    sampleRate = rate > 0.0 ? (int) rate : 44100;

    framePeriodMs = 5.0;
    // At 44100 the period is 220.5 samples and the hop 221. The hop only sizes buffers and chunks
    // here; the frame grid keeps the exact period, so the rounding does not add up over the
    // stream.
    hopSize = std::max (1, roundHalfAway (sampleRate * framePeriodMs / 1000.0));

    vocoder::InitializeF0EstimateOption (&f0EstimateOption);
    f0EstimateOption.f0_floor = f0FloorHz;
    f0EstimateOption.f0_ceil = f0CeilingHz;
    f0EstimateOption.frame_period = framePeriodMs;
    f0EstimateOption.speed = 1;

    vocoder::InitializeEnvelopeOption (sampleRate, &envelopeOption);
    envelopeOption.f0_floor = f0FloorHz;
    envelopeOption.fft_size = vocoder::GetFFTSizeForEnvelope (sampleRate, &envelopeOption);
    fftSize = envelopeOption.fft_size;
    numBins = fftSize / 2 + 1;

    vocoder::InitializeAperiodicityOption (&aperiodicityOption);
    aperiodicityOption.threshold = voicingThreshold;

    // At 44100 with an FFT size of 2048 this is the larger of 2490 and 4101, raised to 8192.
    windowSize = nextPowerOfTwo (std::max (2 * hopSize + fftSize, sampleRate * 93 / 1000));
    const int hopsPerChunk = roundHalfAway (sampleRate * chunkSeconds / hopSize);
    // A chunk is a whole number of hops, at least one. At 44100, 1014.3 / 221 rounds to 5 hops, or
    // 1105 samples, which makes maxFramesPerChunk 13.
    chunkSize = hopSize * (hopsPerChunk < 2 ? 1 : hopsPerChunk);
    tailGuard = windowSize / 4;
    latencySamples = windowSize;

    framesPerWindow = vocoder::GetFrameCountForF0 (sampleRate, windowSize, framePeriodMs);
    frameCapacity = framesPerWindow + 8;
    maxFramesPerChunk = chunkSize / hopSize + 8;

    // Buffers and synthesizers made for the previous sizes must go before the new sizes are used;
    // makeAnalysis builds them again.
    releaseAnalysis();
    inputRing.setUp (nextPowerOfTwo (4 * std::max (windowSize, 4 * chunkSize)));
    // Only the first numVoices voices get a ring, so numVoices must be set before this call.
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[(size_t) v];
        voice.setUpRing (nextPowerOfTwo (4 * latencySamples));
        voice.outRing.topUpLead (latencySamples);
    }

    frames.sampleRate = sampleRate;
    frames.framePeriodSeconds = framePeriodMs / 1000.0;
    frames.maxFrames = maxFramesPerChunk;
    f0Guard.floorHz = f0EstimateOption.f0_floor;
    f0Guard.ceilingHz = f0EstimateOption.f0_ceil;
    clearAnalysisState();
    resetRequested.store (false);
}

void VocoderPitchEngine::makeAnalysis()
{
    frameTimes.assign ((size_t) frameCapacity, 0.0);
    frameF0.assign ((size_t) frameCapacity, 0.0);
    refinedF0.assign ((size_t) frameCapacity, 0.0);
    keptTimes.assign ((size_t) maxFramesPerChunk, 0.0);
    keptF0.assign ((size_t) maxFramesPerChunk, 0.0);
    spectrogramStore.assign ((size_t) (maxFramesPerChunk * numBins), 0.0);
    aperiodicityStore.assign ((size_t) (maxFramesPerChunk * numBins), 0.0);
    spectrogramRows.resize ((size_t) maxFramesPerChunk);
    aperiodicityRows.resize ((size_t) maxFramesPerChunk);
    // The rows point into the flat stores, so a store must not be reallocated without setting them
    // again.
    for (size_t i = 0; i < (size_t) maxFramesPerChunk; ++i)
    {
        spectrogramRows[i] = spectrogramStore.data() + i * (size_t) numBins;
        aperiodicityRows[i] = aperiodicityStore.data() + i * (size_t) numBins;
    }
    analysisBuffer.assign ((size_t) windowSize, 0.0);
    envelopeShaper.prepare (fftSize, sampleRate);
    windowRing.assign ((size_t) windowSize, 0.0);

    for (int v = 0; v < numVoices; ++v)
        voices[(size_t) v].makeSynthesizer (sampleRate, framePeriodMs, fftSize);
    // Set last, so an allocation that throws leaves the analysis marked as not made.
    analysisMade = true;
}

void VocoderPitchEngine::releaseAnalysis()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    for (auto* buffer : { &windowRing, &analysisBuffer, &frameTimes, &frameF0, &refinedF0, &keptTimes, &keptF0,
                          &spectrogramStore, &aperiodicityStore })
        std::vector<double>().swap (*buffer);
    std::vector<double*>().swap (spectrogramRows);
    std::vector<double*>().swap (aperiodicityRows);
    // Goes over the whole array, so voices beyond the current numVoices are released as well.
    for (auto& voice : voices)
        voice.destroy();
    analysisMade = false;
}

void VocoderPitchEngine::clearAnalysisState() noexcept
{
    std::fill (windowRing.begin(), windowRing.end(), 0.0);
    ringIndex = 0;
    samplesSinceAnalysis = 0;
    // The stream position and the next frame restart together: frame n is placed at n periods from
    // position 0, so resetting one alone would shift the grid against the input.
    totalSamples = 0;
    frames.nextFrame = 0;
    f0Guard.reset();
}

// Acts as the consumer of the input ring and the producer of the voice rings, so it belongs to the
// thread holding the busy flag.
void VocoderPitchEngine::resetStream() noexcept
{
    clearAnalysisState();
    inputRing.dropPending();

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[(size_t) v];
        if (voice.synthReady)
            vocoder::RefreshSynthesizer (&voice.synth);
        voice.outRing.topUpLead (latencySamples);
    }
}

void VocoderPitchEngine::setVoiceRatios (int voice, float pitchRatio, float formantRatio) noexcept
{
    auto& v = voices[(size_t) std::clamp (voice, 0, maxVoices - 1)];
    // Two independent relaxed stores: the working thread may briefly pair a new pitch ratio with
    // the old formant ratio.
    v.pitchRatio.store (pitchRatio, std::memory_order_relaxed);
    v.formantRatio.store (formantRatio, std::memory_order_relaxed);
}

int VocoderPitchEngine::pushInput (const float* samples, int count) noexcept
{
    return inputRing.push (samples, count);
}

void VocoderPitchEngine::workOnInput()
{
    if (workerEnabled.load (std::memory_order_relaxed))
    {
        wakeSignal.signal();
        return;
    }

    // Offline no deadline applies: the input is worked on before the block returns, unless the worker holds the
    // chunk for longer than any chunk should take.
    const auto giveUpAt = std::chrono::steady_clock::now()
                          + std::chrono::duration<double, std::milli> (offlineWaitLimitMs);
    while (! tryWork (nullptr))
    {
        // tryWork returns false both when the other thread holds the flag and when nothing was
        // consumed. An empty ring means there is nothing left to wait for.
        if (inputRing.readPos.load (std::memory_order_acquire) >= inputRing.writePos.load (std::memory_order_relaxed))
            return;
        if (std::chrono::steady_clock::now() >= giveUpAt)
        {
            offlineShortfalls.fetch_add (1, std::memory_order_relaxed);
            return;
        }
        std::this_thread::yield();
    }
}

void VocoderPitchEngine::readVoice (int voice, float* destination, int count) noexcept
{
    voices[(size_t) std::clamp (voice, 0, maxVoices - 1)].outRing.read (destination, count);
}

void VocoderPitchEngine::requestReset() noexcept
{
    resetRequested.store (true, std::memory_order_release);
    // Wakes the worker even when no input follows, so the reset need not wait for the next block.
    wakeSignal.signal();
}

void VocoderPitchEngine::dropQueuedOutput() noexcept
{
    // Moves the read positions, which only the reader of the voice rings may do.
    for (int v = 0; v < numVoices; ++v)
        voices[(size_t) v].outRing.dropPending();
}

void VocoderPitchEngine::runWorker()
{
    while (! exitRequested.load (std::memory_order_acquire))
    {
        // Consumed input leads straight to another try, as more may have arrived meanwhile; the
        // worker sleeps only after a try that consumed nothing or while disabled.
        if (workerEnabled.load (std::memory_order_relaxed) && tryWork (&exitRequested))
            continue;
        wakeSignal.wait();
    }
}

void VocoderPitchEngine::requestExit() noexcept
{
    // The flag is set before the signal, so the woken worker finds it in its loop condition.
    exitRequested.store (true, std::memory_order_release);
    wakeSignal.signal();
}

bool VocoderPitchEngine::tryWork (const std::atomic<bool>* stopRequest)
{
    // A try-lock: the exchange returns the old value, so a caller finding it true leaves at once
    // instead of blocking. The acquire pairs with the release below, so the plain analysis fields
    // written by the last holder are visible to the next.
    if (busy.exchange (true, std::memory_order_acquire))
        return false;

    const bool consumed = workChunk (stopRequest);
    busy.store (false, std::memory_order_release);
    return consumed;
}
