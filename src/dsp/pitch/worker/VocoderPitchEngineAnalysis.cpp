/*
 * Streams input samples into a circular window and turns that window into vocoder frames for the
 * voices. workChunk fills the window and decides when analyse runs; analyse leaves F0, spectrogram
 * and aperiodicity in shared buffers, which synthesiseFrames reads. Each step uses what the one
 * before it stored, so their order matters.
 */
#include "dsp/pitch/worker/VocoderPitchEngine.h"

#include <algorithm>

// The chunk: input into the analysis window, one analysis per chunkSize new samples once a whole window has
// arrived, and each new frame handed to every voice's synthesizer.

namespace
{
/** Aperiodicity below this would make the resynthesised voice buzz: every band keeps a little noise. */
constexpr double lowestAperiodicity = 0.12;
} // namespace

bool VocoderPitchEngine::workChunk (const std::atomic<bool>* stopRequest)
{
    // Reads and clears the request in one step, so a request made while the reset runs is kept for
    // the next call.
    if (resetRequested.exchange (false, std::memory_order_acq_rel))
        resetStream();

    const auto end = inputRing.writePos.load (std::memory_order_acquire);
    const auto start = inputRing.readPos.load (std::memory_order_relaxed);
    if (start >= end)
        return false;

    if (! analysisMade)
        makeAnalysis(); // the first input since the set-up

    for (auto position = start; position < end; ++position)
    {
        windowRing[(size_t) ringIndex] = (double) inputRing.at (position);
        if (++ringIndex == windowSize)
            ringIndex = 0;
        ++totalSamples;
        ++samplesSinceAnalysis;

        // Both counters run before the window fills: from 0, with windowSize 4 and chunkSize 2,
        // analyses come at totals 4, 6 and 8.
        if (samplesSinceAnalysis >= chunkSize && totalSamples >= windowSize)
        {
            samplesSinceAnalysis = 0;
            // Position + 1, because this sample is already in the window: after a return on a stop
            // request it must not be fed again.
            inputRing.readPos.store (position + 1, std::memory_order_release);
            analyse();

            if (stopRequest != nullptr && stopRequest->load (std::memory_order_acquire))
                return true;
        }
    }

    inputRing.readPos.store (end, std::memory_order_release);
    return true;
}

void VocoderPitchEngine::analyse()
{
    if (framesPerWindow <= 0)
        return;

    // ringIndex is the next slot to overwrite, hence the oldest sample: with windowSize 4 and
    // ringIndex 1 the order is 1, 2, 3, 0.
    for (int k = 0; k < windowSize; ++k)
        analysisBuffer[(size_t) k] = windowRing[(size_t) ((ringIndex + k) % windowSize)];

    vocoder::EstimateF0 (analysisBuffer.data(), windowSize, sampleRate, &f0EstimateOption, frameTimes.data(), frameF0.data());

    const auto windowStart = totalSamples - windowSize;
    const int count = frames.keep (frameTimes.data(), frameF0.data(), framesPerWindow, windowStart,
                                   totalSamples - tailGuard, keptTimes.data(), keptF0.data());
    if (count == 0)
        return;

    vocoder::RefineF0 (analysisBuffer.data(), windowSize, sampleRate, keptTimes.data(), keptF0.data(), count, refinedF0.data());
    // Guarded before the envelope and aperiodicity steps, so that both and the synthesis use the
    // same F0.
    for (int i = 0; i < count; ++i)
        refinedF0[(size_t) i] = f0Guard.apply (refinedF0[(size_t) i]);

    vocoder::EstimateEnvelope (analysisBuffer.data(), windowSize, sampleRate, keptTimes.data(), refinedF0.data(), count,
                               &envelopeOption, spectrogramRows.data());
    vocoder::EstimateAperiodicity (analysisBuffer.data(), windowSize, sampleRate, keptTimes.data(), refinedF0.data(), count,
                                   fftSize, &aperiodicityOption, aperiodicityRows.data());

    auto* aperiodicity = aperiodicityStore.data();
    // Treats the rows as one block, so they must lie end to end, numBins apart; 0.05 becomes 0.12
    // and 0.4 stays.
    std::transform (aperiodicity, aperiodicity + (size_t) count * (size_t) numBins, aperiodicity,
                    [] (double a)
                    { return std::max (a, lowestAperiodicity); });

    synthesiseFrames (count);
}

void VocoderPitchEngine::synthesiseFrames (int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const double f0 = refinedF0[(size_t) i];
        for (int v = 0; v < numVoices; ++v)
        {
            auto& voice = voices[(size_t) v];
            const float pitchRatio = voice.pitchRatio.load (std::memory_order_relaxed);
            const float formantRatio = voice.formantRatio.load (std::memory_order_relaxed);
            const double* envelope = envelopeShaper.shape (spectrogramRows[(size_t) i], f0, pitchRatio, formantRatio);
            // An unvoiced frame stays unvoiced, as 0 times the ratio is 0. The voices share one
            // shaper, so each envelope is handed over before the next is shaped.
            voice.handOver (f0 * pitchRatio, envelope, aperiodicityRows[(size_t) i]);
        }
    }
}
