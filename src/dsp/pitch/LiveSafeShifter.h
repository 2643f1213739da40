#pragma once

#include "dsp/pitch/VocalTuningProcessor.h"

/**
    The zero-latency pitch shifter of LIVE tuning ("Live Safe").

    Each channel keeps a short ring of its input. Two read taps half a window apart sweep through the last W samples
    (W about two periods of the voice) at a speed set by the pitch ratio, each faded in and out by a Hann window so
    that their sum stays even; a tap that reaches the end of the window fades out while the other one carries the
    sound. The result is mixed with the dry input by a wet level that opens only for a confident voice and a
    correction large enough to hear, so small corrections never colour the sound.

    Correction and wet glide linearly across a chunk from their values at the end of the last one. Functions of
    a channel's state (VocalTuningProcessor::ChannelState), which the engine's preparation sizes; nothing here
    allocates.
*/
namespace LiveSafeShifter
{
using ChannelState = VocalTuningProcessor::ChannelState;

/** A value that moves linearly across a chunk, from its value at the end of the last chunk to its new one. */
struct Glide
{
    float from = 0.0f, to = 0.0f;

    float at (float position) const noexcept { return from + (to - from) * position; }
};

/** The read window a fundamental asks for, in samples: two periods, or 20 ms without a pitch (20 Hz and below), held
    within 4 ... 35 ms. */
float windowTarget (float f0Hz, double sampleRate) noexcept;

/** The wet level a chunk aims for: the voicing (confidence 0.38 ... 0.5) times the size of the correction (full from
    0.08 semitone on). */
float wetTarget (float confidence, float correctionSemitones) noexcept;

/** The wet level after a chunk of numSamples: it rises with a time constant of 5 ... 100 ms set by the attack (0 ...
    1, squared) and falls with 0.14 s. */
float followWet (float wet, float target, float attack, int numSamples, double sampleRate) noexcept;

/** Writes a chunk into the channel's ring without shifting, so the shifter starts from real audio. */
void writeHistory (ChannelState& channel, const float* samples, int numSamples) noexcept;

/** Shifts one channel's chunk in place: the smoothed window moves 5 % of the way to windowTargetSamples (at least 32
    samples are used), the pitch ratio follows the correction in semitones and the output mixes the shifted signal
    into the input by the wet level, both gliding across the chunk. A channel without a ring is left alone. */
void shift (ChannelState& channel, float* samples, int numSamples, float windowTargetSamples, Glide correction, Glide wet) noexcept;
} // namespace LiveSafeShifter
