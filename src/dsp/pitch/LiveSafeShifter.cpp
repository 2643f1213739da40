/*
 * Shifts pitch by reading a ring of recent input through two taps whose delay drifts, then blends
 * the result with the undelayed input. windowTarget, wetTarget and followWet keep no state and
 * supply the kind of window and wet level that shift takes. writeHistory advances the same ring
 * and write index without shifting, so either call can follow the other.
 */
#include "dsp/pitch/LiveSafeShifter.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace LiveSafeShifter
{
namespace
{
constexpr float windowGlide = 0.05f;    // of the way to the target window, per chunk
constexpr float shortestWindow = 32.0f; // samples
constexpr float tapOffset = 8.0f;       // samples between the newest input and the nearest a tap reads

/** The ring read at a fractional number of samples before the write index, linearly interpolated. */
float readBehind (const ChannelState& channel, float delay) noexcept
{
    const auto length = (int) channel.ring.size();
    if (length < 3)
        return 0.0f;

    float position = (float) channel.writeIndex - delay;
    while (position < 0.0f)
        position += (float) length;
    // Rounding can lift a tiny negative position plus the length to exactly the length, which
    // would index past the end.
    while (position >= (float) length)
        position -= (float) length;

    const auto index = (int) position;
    const float fraction = position - (float) index;
    const float a = channel.ring[(size_t) index];
    const float b = channel.ring[(size_t) ((index + 1) % length)];
    return a + (b - a) * fraction;
}

float hann (float phase) noexcept
{
    return 0.5f - 0.5f * std::cos (2.0f * std::numbers::pi_v<float> * phase);
}
} // namespace

float windowTarget (float f0Hz, double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    // At 48 kHz a 200 Hz voice asks for 480 samples, between the limits of 192 and 1680.
    const float wanted = f0Hz > 20.0f ? 2.0f * fs / f0Hz : 0.02f * fs;
    return std::clamp (wanted, 0.004f * fs, 0.035f * fs);
}

float wetTarget (float confidence, float correctionSemitones) noexcept
{
    // Confidence 0.44 and a correction of -0.04 give 0.5 * 0.5 = 0.25.
    return clamp01 ((confidence - 0.38f) / 0.12f) * std::min (1.0f, std::abs (correctionSemitones) / 0.08f);
}

float followWet (float wet, float target, float attack, int numSamples, double sampleRate) noexcept
{
    const double timeConstant = target > wet ? sampleRate * (0.005 + 0.095 * attack * attack) : 0.14 * sampleRate;
    // The step is at most 1, so the level approaches its target without overshoot, and splitting a
    // chunk in two gives the same level for a fixed target, up to rounding.
    const auto step = clamp01 ((float) (1.0 - std::exp (-(double) numSamples / timeConstant)));
    return wet + (target - wet) * step;
}

void writeHistory (ChannelState& channel, const float* samples, int numSamples) noexcept
{
    const auto length = (int) channel.ring.size();
    if (length == 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        channel.ring[(size_t) channel.writeIndex] = samples[i];
        if (++channel.writeIndex == length)
            channel.writeIndex = 0;
    }
}

void shift (ChannelState& channel, float* samples, int numSamples, float windowTargetSamples, Glide correction, Glide wet) noexcept
{
    const auto length = (int) channel.ring.size();
    if (length == 0)
        return;

    channel.windowLength += (windowTargetSamples - channel.windowLength) * windowGlide;
    const float window = std::max (channel.windowLength, shortestWindow);
    const float positionStep = 1.0f / (float) std::max (1, numSamples - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float position = (float) i * positionStep;
        const float x = samples[i];
        // The input is stored before the taps read and before samples[i] is overwritten, so the
        // ring never holds shifted sound.
        channel.ring[(size_t) channel.writeIndex] = x;

        const float ratio = std::exp2 (correction.at (position) / 12.0f);
        // At +12 semitones the ratio is 2 and the delay shrinks by one sample per sample, so a tap
        // advances at double speed; a downward shift makes the delay grow.
        channel.phase += (1.0f - ratio) / window;
        channel.phase -= std::floor (channel.phase);
        const float otherPhase = channel.phase < 0.5f ? channel.phase + 0.5f : channel.phase - 0.5f;

        // Hann weights half a phase apart add up to 1, and each is 0 where its own phase wraps,
        // which hides that tap's jump across the window.
        const float y = hann (channel.phase) * readBehind (channel, channel.phase * window + tapOffset)
                        + hann (otherPhase) * readBehind (channel, otherPhase * window + tapOffset);
        samples[i] = x + (y - x) * wet.at (position);

        if (++channel.writeIndex == length)
            channel.writeIndex = 0;
    }
}
} // namespace LiveSafeShifter
