#include "dsp/pitch/vocoder/MatlabFunctions.h"
#include "dsp/pitch/vocoder/VocoderSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vocoder
{
namespace
{
constexpr double safetyPower = 1.0e-12; // keeps the logarithms of the spectra finite
constexpr double periodicAperiodicityLimit = 0.999;

struct PulseRef
{
    std::int64_t slot_counter;
    int index;
};

/** The first pulse at or after (counter, index) in queue order, up to the newest slot; none when there is none. */
std::optional<PulseRef> pulseFrom (const VocoderSynthesizer& s, std::int64_t counter, int index) noexcept
{
    for (; counter < s.head_slot; ++counter, index = 0)
        if (index < s.slot_pulse_count[(size_t) s.slotIndex (counter)])
            return PulseRef { counter, index };
    return std::nullopt;
}

std::int64_t sampleOf (VocoderSynthesizer& s, PulseRef pulse) noexcept
{
    return s.pulsesOf (s.slotIndex (pulse.slot_counter))[pulse.index];
}

/** The pulse's voicing: its slot's voicing one sample after the pulse. */
double voicingAt (VocoderSynthesizer& s, PulseRef pulse, std::int64_t sample) noexcept
{
    const int slot = s.slotIndex (pulse.slot_counter);
    const auto index = std::clamp<std::int64_t> (sample - s.slot_span_start[(size_t) slot] + 1, 0, s.slot_span[(size_t) slot]);
    return s.vuvOf (slot)[index];
}

/** The minimum-phase spectrum of the amplitudes sqrt (power) of the pulse's bins. */
template <typename PowerOfBin>
const fft_complex* minimumPhaseOf (VocoderSynthesizer& s, PowerOfBin powerOfBin) noexcept
{
    auto& analysis = s.minimum_phase;
    for (int k = 0; k < s.bins(); ++k)
        analysis.log_spectrum[(size_t) k] = 0.5 * std::log (powerOfBin ((size_t) k));
    GetMinimumPhaseSpectrum (&analysis);
    return analysis.minimum_phase_spectrum.data();
}

/** The periodic part of a voiced pulse: the minimum-phase response of the periodic share of the envelope, centred in
    fft_size points, with its DC taken out in a Hann shape after the centre. Zeros for an unvoiced or fully
    aperiodic pulse. */
void periodicResponse (VocoderSynthesizer& s, double voicing) noexcept
{
    auto& response = s.periodic_response;
    if (voicing <= 0.5 || s.aperiodic_ratio[0] > periodicAperiodicityLimit)
    {
        std::fill (response.begin(), response.end(), 0.0);
        return;
    }

    const auto periodicPower = [&s] (size_t k)
    { return (1.0 - s.aperiodic_ratio[k]) * s.envelope[k] + safetyPower; };
    const auto* spectrum = minimumPhaseOf (s, periodicPower);
    auto& inverse = s.inverse_real_fft;
    std::copy_n (spectrum, s.bins(), inverse.spectrum.begin());
    fft_execute (inverse.inverse_fft);
    fftshift (inverse.waveform.data(), s.fft_size, response.data());

    const int half = s.fft_size / 2;
    double dc = 0.0;
    for (int k = half; k < s.fft_size; ++k)
        dc += response[(size_t) k];
    std::fill_n (response.begin(), half, 0.0);
    for (int k = half; k < s.fft_size; ++k)
        response[(size_t) k] -= dc * s.dc_remover[(size_t) (k - half)];
}

/** The aperiodic part: white noise as long as the pulse interval (at most fft_size samples), without its mean,
    through the minimum-phase filter of the aperiodic share of the envelope (the whole envelope when unvoiced). */
void aperiodicResponse (VocoderSynthesizer& s, double voicing, int noiseLength) noexcept
{
    auto& forward = s.forward_real_fft;
    double mean = 0.0;
    for (int k = 0; k < noiseLength; ++k)
    {
        forward.waveform[(size_t) k] = randn (&s.randn_state);
        mean += forward.waveform[(size_t) k];
    }
    mean /= std::max (1, noiseLength);
    for (int k = 0; k < noiseLength; ++k)
        forward.waveform[(size_t) k] -= mean;
    std::fill (forward.waveform.begin() + noiseLength, forward.waveform.end(), 0.0);
    fft_execute (forward.forward_fft);

    // An unvoiced pulse is all noise; a silent bin of its envelope stays finite.
    const auto noisePower = [&s, voicing] (size_t k)
    {
        const double envelope = s.envelope[k];
        if (voicing != 0.0)
            return envelope * s.aperiodic_ratio[k] + safetyPower;
        return envelope > 0.0 ? envelope : safetyPower;
    };
    const auto* spectrum = minimumPhaseOf (s, noisePower);
    auto& inverse = s.inverse_real_fft;
    for (int k = 0; k < s.bins(); ++k)
        inverse.spectrum[(size_t) k] = spectrum[k] * forward.spectrum[(size_t) k];
    fft_execute (inverse.inverse_fft);
    fftshift (inverse.waveform.data(), s.fft_size, s.aperiodic_response.data());
}

/** Builds the pulse's response and adds it into the buffer, centred on the pulse's sample. */
void renderPulse (VocoderSynthesizer& s, std::int64_t sample, std::int64_t interval, double voicing) noexcept
{
    periodicResponse (s, voicing);
    aperiodicResponse (s, voicing, (int) std::min<std::int64_t> (interval, s.fft_size));

    // The periodic part carries the energy of the whole interval; only the noise segment is bounded by the FFT size.
    const double periodicGain = std::sqrt ((double) interval);
    for (int k = 0; k < s.fft_size; ++k)
        s.impulse_response[(size_t) k] = (s.periodic_response[(size_t) k] * periodicGain + s.aperiodic_response[(size_t) k]) / s.fft_size;

    const auto offset = sample - s.synthesized_sample - s.fft_size / 2 + 1;
    for (auto k = std::max<std::int64_t> (0, -offset); k < s.fft_size; ++k)
        s.buffer[(size_t) (offset + k)] += s.impulse_response[(size_t) k];
}
} // namespace

int Synthesis2 (VocoderSynthesizer* synth) noexcept
{
    auto& s = *synth;
    const auto end = s.synthesized_sample + s.buffer_size;
    if (end >= s.last_pulse)
        return 0;

    std::copy (s.buffer.begin() + s.buffer_size, s.buffer.end(), s.buffer.begin());

    for (auto pulse = pulseFrom (s, s.pulse_slot, s.pulse_in_slot); pulse.has_value();)
    {
        s.pulse_slot = pulse->slot_counter;
        s.pulse_in_slot = pulse->index;
        const auto sample = sampleOf (s, *pulse);
        if (sample >= end)
            break;

        const auto next = pulseFrom (s, pulse->slot_counter, pulse->index + 1);
        const auto interval = next.has_value() ? std::max<std::int64_t> (0, sampleOf (s, *next) - sample) : 0;
        SeekSynthesizer (sample, &s);
        GetSpectralParameters (sample, &s);
        renderPulse (s, sample, interval, voicingAt (s, *pulse, sample));

        if (! next.has_value())
        {
            ++s.pulse_in_slot; // rendered the newest pulse: the next one will come with a later slot
            break;
        }
        pulse = next;
    }

    s.synthesized_sample = end;
    return 1;
}
} // namespace vocoder
