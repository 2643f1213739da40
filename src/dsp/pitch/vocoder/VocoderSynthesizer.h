#pragma once

#include "dsp/pitch/vocoder/FftLayer.h"
#include "dsp/pitch/vocoder/MinimumPhase.h"
#include "dsp/pitch/vocoder/Randn.h"

#include <cstdint>
#include <vector>

/*  The vocoder's streaming synthesizer. Analysis frames (F0, spectral envelope, aperiodicity) come in through a
    bounded queue of slots, one AddParameters call per slot; Synthesis2 renders fixed-size buffers by pulse-wise
    overlap-add. F0 is integrated into an excitation phase, and a pulse stands wherever the wrapped phase jumps
    (unvoiced stretches at 500 Hz). Every pulse adds a minimum-phase response for its periodic part and
    minimum-phase-filtered white noise for its aperiodic part, both shaped by the envelope and the aperiodicity
    interpolated at the pulse's time.

    Frames are rendered one frame late: the pulses between frames k - 1 and k exist once frame k is queued, and
    Synthesis2 never renders past the last pulse.

    Everything is sized by InitializeSynthesizer: afterwards AddParameters, Synthesis2, IsLocked and
    RefreshSynthesizer allocate nothing, so they may run on the render thread. Each slot keeps copies of its
    frames' envelope and aperiodicity rows, so the caller may reuse its rows as soon as AddParameters returns.
    Sample positions, frame indices and queue counters are 64-bit: a stream may run for as long as it likes.

    Not thread-safe: one synthesizer is used by one thread at a time.
*/
namespace vocoder
{
struct VocoderSynthesizer
{
    int sample_rate = 0;
    double frame_period = 0.0; // seconds
    int buffer_size = 0;       // samples per Synthesis2
    int queue_size = 0;        // slots
    int fft_size = 0;
    int max_frames_per_slot = 0; // the most frames one AddParameters call may queue
    int max_span = 0;            // the most output samples one slot's frames can cover

    std::vector<double> buffer;  // fft_size + 2 buffer_size; after a successful Synthesis2 its first buffer_size values are the output
    std::int64_t pulse_slot = 0; // queue counter of the slot whose pulse is rendered next
    int pulse_in_slot = 0;
    std::vector<double> dc_remover; // fft_size / 2: a Hann window normalised to sum 1

    // Per slot (index = queue counter modulo queue_size). The row stores hold max_frames_per_slot rows of
    // fft_size / 2 + 1 values per slot; the voicing max_span + 1 values and the pulses max_span per slot.
    std::vector<int> slot_frames;
    std::vector<std::int64_t> slot_origin;     // global index of the slot's first frame
    std::vector<std::int64_t> slot_span_start; // first output sample of the slot's span
    std::vector<int> slot_span;                // output samples the slot's frames cover
    std::vector<double> slot_spectrogram;
    std::vector<double> slot_aperiodicity;
    std::vector<double> slot_vuv; // per-sample voicing (0 or 1) from the span's first sample on
    std::vector<std::int64_t> slot_pulse_samples;
    std::vector<int> slot_pulse_count;

    std::int64_t read_slot = 0;          // queue counter of the oldest slot still needed
    std::int64_t head_slot = 0;          // queue counter of the next slot to fill
    std::int64_t synthesized_sample = 0; // samples rendered so far
    int has_handoff = 0;                 // 1 once a frame has been queued since the last refresh
    double handoff_phase = 0.0;          // excitation phase (radians, not wrapped) at the end of the queued span
    double handoff_f0 = 0.0;             // the last F0 queued
    std::int64_t last_pulse = 0;         // sample index of the last pulse computed so far
    std::int64_t first_frame = 0;        // global index of the first frame queued after the refresh
    std::int64_t cumulative_frames = -1; // global index of the last frame queued (first_frame - 1 when empty)

    // Scratch of AddParameters: the coarse tracks (max_frames_per_slot + 1) and the span's per-sample tracks
    // (max_span + 1), positions in samples from the span's start.
    std::vector<double> coarse_position, coarse_f0, coarse_vuv;
    std::vector<double> sample_position, interpolated_f0, interpolated_vuv, phase, wrapped_phase;

    // Scratch of one pulse: its envelope and aperiodic ratio (fft_size / 2 + 1), its two responses and their sum.
    std::vector<double> envelope, aperiodic_ratio;
    std::vector<double> periodic_response, aperiodic_response, impulse_response;

    RandnState randn_state {};
    MinimumPhaseAnalysis minimum_phase;
    InverseRealFFT inverse_real_fft;
    ForwardRealFFT forward_real_fft;

    /** Frame times fall on these multiples: exact for the usual rates (220.5 at 44.1 kHz, 240 at 48 kHz). */
    double samplesPerFrame() const noexcept { return frame_period * sample_rate; }
    int slotIndex (std::int64_t queue_counter) const noexcept { return (int) (queue_counter % queue_size); }
    int bins() const noexcept { return fft_size / 2 + 1; }
    double* spectrogramRow (int slot, int frame) noexcept { return slot_spectrogram.data() + rowOffset (slot, frame); }
    double* aperiodicityRow (int slot, int frame) noexcept { return slot_aperiodicity.data() + rowOffset (slot, frame); }
    double* vuvOf (int slot) noexcept { return slot_vuv.data() + (size_t) slot * (size_t) (max_span + 1); }
    std::int64_t* pulsesOf (int slot) noexcept { return slot_pulse_samples.data() + (size_t) slot * (size_t) max_span; }

private:
    size_t rowOffset (int slot, int frame) const noexcept
    {
        return ((size_t) slot * (size_t) max_frames_per_slot + (size_t) frame) * (size_t) bins();
    }
};

/** Sets the synthesizer up: sample rate in Hz, frame period in milliseconds, FFT size (a power of two of at least
    4), samples per rendered buffer, queue slots, and the most frames one AddParameters call may bring (1, a frame
    at a time, unless said otherwise). Allocates and zeroes everything, then refreshes. */
void InitializeSynthesizer (int fs, double frame_period, int fft_size, int buffer_size, int queue_size,
                            VocoderSynthesizer* synth, int max_frames_per_slot = 1);

/** Queues f0_length frames as one slot: their F0 values (Hz, 0 unvoiced; a value that is not finite or is negative
    counts as 0) and their envelope and aperiodicity rows (one row pointer per frame, fft_size / 2 + 1 values each),
    all copied. Returns 1 when queued; 0, changing nothing, when the queue is full or the call brings no frame, more
    than max_frames_per_slot frames or a null pointer. */
int AddParameters (const double* f0, int f0_length, const double* const* spectrogram, const double* const* aperiodicity,
                   VocoderSynthesizer* synth) noexcept;

/** Renders the next buffer_size samples into the start of buffer and returns 1; returns 0, touching nothing, while
    no queued pulse lies at or beyond the end of that buffer. */
int Synthesis2 (VocoderSynthesizer* synth) noexcept;

/** 1 when the synthesizer can neither render (no pulse beyond the next buffer) nor queue (every slot taken): the
    caller then refreshes. */
int IsLocked (const VocoderSynthesizer* synth) noexcept;

/** Back to the empty state, keeping every array. */
void RefreshSynthesizer (VocoderSynthesizer* synth) noexcept;

/** The empty state with the timeline starting at a later frame: the first frame queued gets the index
    first_frame, and rendering starts at that frame's first sample. A stream that starts there renders what one
    starting at frame 0 renders, later; it lets long-running positions be reached without rendering up to them. */
void RefreshSynthesizerAt (VocoderSynthesizer* synth, std::int64_t first_frame) noexcept;

/** Refreshes, then frees every array and the FFT records. */
void DestroySynthesizer (VocoderSynthesizer* synth);

/** Moves the read slot to the queued slot that holds the frame of the output sample, releasing the slots before it;
    nothing changes when no slot holds it. */
void SeekSynthesizer (std::int64_t sample, VocoderSynthesizer* synth) noexcept;

/** The envelope and the aperiodic ratio of a pulse at the output sample into the synthesizer's envelope and
    aperiodic_ratio scratch, from the read slot on (seek first): the frame at the sample and the next one, linearly
    interpolated by the sample's fraction of a frame period (a sample on a frame's time uses that frame alone).
    Aperiodicity is clamped to 0.001 ... 0.999999999999 before interpolating and squared after. A sample outside the
    queued frames takes the nearest queued frame. */
void GetSpectralParameters (std::int64_t sample, VocoderSynthesizer* synth) noexcept;
} // namespace vocoder
