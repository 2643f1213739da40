/*
 * Feeds a streaming synthesizer one frame at a time and moves what it renders into the voice's
 * ring. makeSynthesizer must come before handOver, which drains after each try because rendering
 * is what makes room in the queue.
 */
#include "dsp/pitch/worker/VocoderVoice.h"

namespace
{
constexpr int synthBufferSize = 64;
constexpr int synthQueueSlots = 100;
} // namespace

void VocoderVoice::setUpRing (int ringSize)
{
    outRing.setUp (ringSize);
}

void VocoderVoice::makeSynthesizer (int sampleRate, double framePeriodMs, int fftSize)
{
    // A repeated set-up frees the former synthesizer first; on the first call synthReady is false
    // and nothing is freed.
    destroy();
    vocoder::InitializeSynthesizer (sampleRate, framePeriodMs, fftSize, synthBufferSize, synthQueueSlots, &synth);
    synthReady = true;
}

void VocoderVoice::destroy()
{
    if (synthReady)
        vocoder::DestroySynthesizer (&synth);
    synthReady = false;
}

VocoderVoice::HandOver VocoderVoice::handOver (double f0, const double* envelope, const double* aperiodicity) noexcept
{
    for (int attempt = 0; attempt < handOverAttempts; ++attempt)
    {
        const bool queued = vocoder::AddParameters (&f0, 1, &envelope, &aperiodicity, &synth) == 1;
        drain();
        if (queued)
            return HandOver::queued;
        // Checked only after a refusal, since the refresh gives up this frame.
        if (vocoder::IsLocked (&synth) == 1)
        {
            vocoder::RefreshSynthesizer (&synth);
            return HandOver::refreshed;
        }
    }
    return HandOver::dropped;
}

void VocoderVoice::drain() noexcept
{
    while (vocoder::Synthesis2 (&synth) == 1)
        outRing.push (synth.buffer.data(), synth.buffer_size);
}
