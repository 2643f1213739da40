#include "dsp/pitch/vocoder/MatlabFunctions.h"
#include "dsp/pitch/vocoder/VocoderSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vocoder
{
namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double unvoicedPulseRate = 500.0; // Hz: where the voicing is off, noise pulses come at this rate
constexpr double lowestAperiodicity = 0.001, highestAperiodicity = 0.999999999999;

/** An F0 the phase can integrate: a value that is not finite or is negative counts as unvoiced. */
double usableF0 (double hz) noexcept
{
    return std::isfinite (hz) && hz > 0.0 ? hz : 0.0;
}

/** The first output sample at or after a frame's time. */
std::int64_t firstSampleOfFrame (const VocoderSynthesizer& s, std::int64_t frame) noexcept
{
    return (std::int64_t) std::ceil ((double) frame * s.samplesPerFrame());
}

/** Copies the slot's rows: envelope values as magnitudes (0 where not finite), aperiodicity clamped to its range
    (not finite counts as fully aperiodic). */
void storeRows (VocoderSynthesizer& s, int slot, int frames, const double* const* spectrogram, const double* const* aperiodicity) noexcept
{
    const int bins = s.bins();

    for (int frame = 0; frame < frames; ++frame)
    {
        auto* envelope = s.spectrogramRow (slot, frame);
        auto* ratio = s.aperiodicityRow (slot, frame);

        for (int k = 0; k < bins; ++k)
        {
            const double e = spectrogram[frame][k], a = aperiodicity[frame][k];
            envelope[k] = std::isfinite (e) ? std::abs (e) : 0.0;
            ratio[k] = std::isfinite (a) ? std::clamp (a, lowestAperiodicity, highestAperiodicity) : highestAperiodicity;
        }
    }
}

/** The span's per-sample F0 (unvoiced samples at the noise pulse rate) and voicing, from the coarse track of the
    hand-over F0 (when there is one) and the slot's frames. Positions count samples from the span's start, so they
    stay exact however far the stream has run. */
void interpolateSpan (VocoderSynthesizer& s, const double* f0, int frames, std::int64_t fromFrame, std::int64_t start, int span, int slot) noexcept
{
    const int h = s.has_handoff;
    const double origin = (double) fromFrame * s.samplesPerFrame() - (double) start;
    if (h == 1)
    {
        s.coarse_position[0] = origin;
        s.coarse_f0[0] = s.handoff_f0;
    }
    for (int i = 0; i < frames; ++i)
    {
        s.coarse_position[(size_t) (h + i)] = origin + (h + i) * s.samplesPerFrame();
        s.coarse_f0[(size_t) (h + i)] = usableF0 (f0[i]);
    }
    for (int i = 0; i < frames + h; ++i)
        s.coarse_vuv[(size_t) i] = s.coarse_f0[(size_t) i] != 0.0 ? 1.0 : 0.0;

    for (int k = 0; k < span; ++k)
        s.sample_position[(size_t) k] = k;

    interp1 (s.coarse_position.data(), s.coarse_f0.data(), frames + h, s.sample_position.data(), span, s.interpolated_f0.data());
    interp1 (s.coarse_position.data(), s.coarse_vuv.data(), frames + h, s.sample_position.data(), span, s.interpolated_vuv.data());

    auto* vuv = s.vuvOf (slot);
    for (int k = 0; k < span; ++k)
    {
        vuv[k] = s.interpolated_vuv[(size_t) k] > 0.5 ? 1.0 : 0.0;
        if (vuv[k] == 0.0)
            s.interpolated_f0[(size_t) k] = unvoicedPulseRate;
    }
    vuv[span] = span > 0 ? vuv[span - 1] : 0.0; // read by the span's last pulse, which looks one sample ahead
}

/** Integrates the span's F0 from the hand-over phase and places a pulse wherever the wrapped phase jumps. */
void placePulses (VocoderSynthesizer& s, std::int64_t start, int span, int slot) noexcept
{
    const int h = s.has_handoff;
    const int count = span + h;
    if (count <= 0)
        return;

    auto& phase = s.phase;
    phase[0] = h == 1 ? s.handoff_phase : twoPi * s.interpolated_f0[0] / s.sample_rate;
    for (int i = 1; i < count; ++i)
        phase[(size_t) i] = phase[(size_t) (i - 1)] + twoPi * s.interpolated_f0[(size_t) (i - h)] / s.sample_rate;
    s.handoff_phase = phase[(size_t) (count - 1)];

    for (int i = 0; i < count; ++i)
        s.wrapped_phase[(size_t) i] = std::fmod (phase[(size_t) i], twoPi);

    auto* pulses = s.pulsesOf (slot);
    int pulseCount = 0;
    for (int i = 0; i + 1 < count; ++i)
        if (std::abs (s.wrapped_phase[(size_t) (i + 1)] - s.wrapped_phase[(size_t) i]) > std::numbers::pi)
            pulses[pulseCount++] = start + i - h; // the sample of phase i (phase 0 is the hand-over's sample)

    s.slot_pulse_count[(size_t) slot] = pulseCount;
    if (pulseCount > 0)
        s.last_pulse = pulses[pulseCount - 1];
}

/** The queued slot, from the read slot on, whose frames include the frame; -1 when none does. */
std::int64_t slotHoldingFrame (const VocoderSynthesizer& s, std::int64_t frame) noexcept
{
    for (auto counter = s.read_slot; counter < s.head_slot; ++counter)
    {
        const int slot = s.slotIndex (counter);
        const auto origin = s.slot_origin[(size_t) slot];
        if (frame >= origin && frame < origin + s.slot_frames[(size_t) slot])
            return counter;
    }
    return -1;
}

struct QueuedRow
{
    int slot, frame;
};

/** Where a queued frame's rows are: the frame is kept between the read slot's first and the newest frame. */
QueuedRow rowOfFrame (const VocoderSynthesizer& s, std::int64_t frame) noexcept
{
    const auto oldest = s.slot_origin[(size_t) s.slotIndex (s.read_slot)];
    frame = std::clamp (frame, oldest, s.cumulative_frames);
    const auto counter = std::max<std::int64_t> (s.read_slot, slotHoldingFrame (s, frame));
    const int slot = s.slotIndex (counter);
    return { slot, (int) (frame - s.slot_origin[(size_t) slot]) };
}
} // namespace

int AddParameters (const double* f0, int f0_length, const double* const* spectrogram, const double* const* aperiodicity,
                   VocoderSynthesizer* synth) noexcept
{
    auto& s = *synth;
    if (s.head_slot - s.read_slot == s.queue_size)
        return 0;
    if (f0 == nullptr || spectrogram == nullptr || aperiodicity == nullptr || f0_length < 1 || f0_length > s.max_frames_per_slot)
        return 0;
    for (int i = 0; i < f0_length; ++i)
        if (spectrogram[i] == nullptr || aperiodicity[i] == nullptr)
            return 0;

    const int slot = s.slotIndex (s.head_slot);
    const auto old = s.cumulative_frames;
    s.slot_frames[(size_t) slot] = f0_length;
    s.slot_origin[(size_t) slot] = old + 1;
    s.slot_pulse_count[(size_t) slot] = 0;
    storeRows (s, slot, f0_length, spectrogram, aperiodicity);
    s.cumulative_frames += f0_length;

    // The very first frame only hands its F0 over: pulses need two frames to lie between.
    const auto fromFrame = std::max (old, s.first_frame);
    const auto start = firstSampleOfFrame (s, fromFrame);
    const int span = (int) std::clamp<std::int64_t> (firstSampleOfFrame (s, s.cumulative_frames) - start, 0, s.max_span);
    s.slot_span_start[(size_t) slot] = start;
    s.slot_span[(size_t) slot] = span;

    if (s.cumulative_frames - s.first_frame >= 1)
    {
        interpolateSpan (s, f0, f0_length, fromFrame, start, span, slot);
        placePulses (s, start, span, slot);
    }

    s.handoff_f0 = usableF0 (f0[f0_length - 1]);
    ++s.head_slot;
    s.has_handoff = 1;
    return 1;
}

void SeekSynthesizer (std::int64_t sample, VocoderSynthesizer* synth) noexcept
{
    auto& s = *synth;
    const auto holder = slotHoldingFrame (s, (std::int64_t) std::floor ((double) sample / s.samplesPerFrame()));
    if (holder < 0)
        return;

    for (; s.read_slot < holder; ++s.read_slot)
        s.slot_pulse_count[(size_t) s.slotIndex (s.read_slot)] = 0;
}

void GetSpectralParameters (std::int64_t sample, VocoderSynthesizer* synth) noexcept
{
    auto& s = *synth;
    if (s.head_slot == s.read_slot)
    {
        std::fill (s.envelope.begin(), s.envelope.end(), 0.0);
        std::fill (s.aperiodic_ratio.begin(), s.aperiodic_ratio.end(), 0.0);
        return;
    }

    const double position = std::max (0.0, (double) sample / s.samplesPerFrame());
    const auto frame = (std::int64_t) position;
    const auto here = rowOfFrame (s, frame);
    const auto next = rowOfFrame (s, frame + 1);

    // A time on a frame, or outside the queued frames, takes one frame's rows alone.
    const bool queued = frame >= s.slot_origin[(size_t) s.slotIndex (s.read_slot)] && frame + 1 <= s.cumulative_frames;
    const bool onFrame = position == (double) frame || ! queued;
    const double fraction = onFrame ? 0.0 : position - (double) frame;
    const int bins = s.bins();
    const double* e0 = s.spectrogramRow (here.slot, here.frame);
    const double* e1 = s.spectrogramRow (next.slot, next.frame);
    const double* a0 = s.aperiodicityRow (here.slot, here.frame);
    const double* a1 = s.aperiodicityRow (next.slot, next.frame);

    for (int k = 0; k < bins; ++k)
    {
        const double envelope = onFrame ? e0[k] : (1.0 - fraction) * e0[k] + fraction * e1[k];
        const double ratio = onFrame ? a0[k] : (1.0 - fraction) * a0[k] + fraction * a1[k];
        s.envelope[(size_t) k] = envelope;
        s.aperiodic_ratio[(size_t) k] = ratio * ratio;
    }
}
} // namespace vocoder
