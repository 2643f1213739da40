/*
 * Prepares the state that the queueing and rendering code share. Initialising fixes the sizes,
 * allocates the arrays from them, builds the DC window and the FFT records, then refreshes. A
 * refresh rewinds counters, timeline, phase hand-over and noise without resizing anything, so it
 * needs an initialised synthesizer. The lock test only compares these counters.
 */
#include "dsp/pitch/vocoder/VocoderSynthesizer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>

namespace vocoder
{
namespace
{
/** A Hann window of fft_size / 2 points without its zero ends, normalised to sum 1: the shape in which a periodic
    response gives back its DC. */
void buildDcRemover (VocoderSynthesizer& synth)
{
    const int h = synth.fft_size / 2;
    synth.dc_remover.assign ((size_t) h, 0.0);

    // Fills the window from both ends. With fft_size 8, h is 4 and the values 0.345, 0.905, 0.905,
    // 0.345 sum to 2.5, giving 0.138, 0.362, 0.362, 0.138.
    for (int i = 0; i < synth.fft_size / 4; ++i)
    {
        const double value = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (i + 1) / (h + 1));
        synth.dc_remover[(size_t) i] = value;
        synth.dc_remover[(size_t) (h - 1 - i)] = value;
    }

    // The periodic response subtracts its DC times this window, which cancels the DC only if the
    // weights sum to 1.
    double sum = 0.0;
    for (const double value : synth.dc_remover)
        sum += value;
    for (auto& value : synth.dc_remover)
        value /= sum;
}
} // namespace

void InitializeSynthesizer (int fs, double frame_period, int fft_size, int buffer_size, int queue_size,
                            VocoderSynthesizer* synth, int max_frames_per_slot)
{
    assert (fs > 0 && frame_period > 0.0 && buffer_size > 0 && queue_size > 0 && max_frames_per_slot > 0);
    assert (fft_size >= 4 && std::has_single_bit ((unsigned int) fft_size));

    auto& s = *synth;
    s.sample_rate = fs;
    s.frame_period = frame_period / 1000.0;
    s.buffer_size = buffer_size;
    s.queue_size = queue_size;
    s.fft_size = fft_size;
    s.max_frames_per_slot = max_frames_per_slot;
    // samplesPerFrame() reads the rate and period set above. One 5 ms frame at 44.1 kHz gives ceil
    // (220.5) + 2 = 223.
    s.max_span = (int) std::ceil (max_frames_per_slot * s.samplesPerFrame()) + 2;

    const auto slots = (size_t) queue_size;
    const auto bins = (size_t) s.bins();
    const auto span = (size_t) s.max_span;
    const auto fft = (size_t) fft_size;

    s.buffer.assign (fft + 2 * (size_t) buffer_size, 0.0);
    buildDcRemover (s);

    // assign () writes every element, so every page the render thread will touch is touched here.
    s.slot_frames.assign (slots, 0);
    s.slot_origin.assign (slots, 0);
    s.slot_span_start.assign (slots, 0);
    s.slot_span.assign (slots, 0);
    s.slot_spectrogram.assign (slots * (size_t) max_frames_per_slot * bins, 0.0);
    s.slot_aperiodicity.assign (slots * (size_t) max_frames_per_slot * bins, 0.0);
    // The extra value serves a pulse on the span's last sample, whose voicing is read one sample
    // later.
    s.slot_vuv.assign (slots * (span + 1), 0.0);
    s.slot_pulse_samples.assign (slots * span, 0);
    s.slot_pulse_count.assign (slots, 0);

    // One extra entry, here and in the tracks below, for what the previous slot hands over.
    for (auto* coarse : { &s.coarse_position, &s.coarse_f0, &s.coarse_vuv })
        coarse->assign ((size_t) max_frames_per_slot + 1, 0.0);
    for (auto* track : { &s.sample_position, &s.interpolated_f0, &s.interpolated_vuv, &s.phase, &s.wrapped_phase })
        track->assign (span + 1, 0.0);

    s.envelope.assign (bins, 0.0);
    s.aperiodic_ratio.assign (bins, 0.0);
    for (auto* response : { &s.periodic_response, &s.aperiodic_response, &s.impulse_response })
        response->assign (fft, 0.0);

    InitializeMinimumPhaseAnalysis (fft_size, &s.minimum_phase);
    InitializeInverseRealFFT (fft_size, &s.inverse_real_fft);
    InitializeForwardRealFFT (fft_size, &s.forward_real_fft);

    RefreshSynthesizer (synth);
}

void RefreshSynthesizer (VocoderSynthesizer* synth) noexcept
{
    RefreshSynthesizerAt (synth, 0);
}

void RefreshSynthesizerAt (VocoderSynthesizer* synth, std::int64_t first_frame) noexcept
{
    auto& s = *synth;
    std::fill (s.slot_pulse_count.begin(), s.slot_pulse_count.end(), 0);
    // Drops the tails of pulses already added, which would otherwise sound in the new stream.
    std::fill (s.buffer.begin(), s.buffer.end(), 0.0);

    s.first_frame = std::max<std::int64_t> (0, first_frame);
    // AddParameters numbers its first frame one above this.
    s.cumulative_frames = s.first_frame - 1;
    // Rounds up as the queue does: frame 3 at 220.5 samples per frame starts at 662.
    s.synthesized_sample = (std::int64_t) std::ceil ((double) s.first_frame * s.samplesPerFrame());
    // Keeps Synthesis2 returning 0 until a pulse beyond the first buffer is queued.
    s.last_pulse = s.synthesized_sample;
    s.handoff_phase = 0.0;
    s.handoff_f0 = 0.0;
    s.has_handoff = 0;
    s.pulse_slot = 0;
    s.pulse_in_slot = 0;
    s.read_slot = 0;
    s.head_slot = 0;
    randn_reseed (&s.randn_state);
}

void DestroySynthesizer (VocoderSynthesizer* synth)
{
    RefreshSynthesizer (synth);
    *synth = {}; // frees every array, the plans with them
}

int IsLocked (const VocoderSynthesizer* synth) noexcept
{
    const auto& s = *synth;
    // The same test by which Synthesis2 declines; only rendering or seeking frees slots, so with a
    // full queue neither side can advance.
    const bool nothingToRender = s.synthesized_sample + s.buffer_size >= s.last_pulse;
    const bool queueFull = s.head_slot - s.read_slot == s.queue_size;
    return nothingToRender && queueFull ? 1 : 0;
}
} // namespace vocoder
