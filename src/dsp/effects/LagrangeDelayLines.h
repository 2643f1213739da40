#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/**
    Delay lines, one per channel, that move together: every frame each line is read at one fractional delay, then
    written, then all of them step on. The read interpolates four neighbouring samples with third-order Lagrange
    weights, computed once a frame for every line, in the framework's arithmetic (juce::dsp::DelayLine with
    Lagrange3rd interpolation, popped and then pushed once a sample): the same samples bit for bit.

    Each ring repeats its first three samples past its end, so the four neighbours sit side by side wherever the read
    falls. make allocates and writes every page (never on the audio thread); the rest neither allocates nor locks.
*/
class LagrangeDelayLines
{
public:
    /** Where a frame's reads fall and their weights. */
    struct Tap
    {
        int offset = 0; // from the write position to the first of the four samples
        float fraction = 0.0f;
        float weights[4] {};
    };

    /** numChannels lines that delay up to maximumDelay samples, silent. Allocates. */
    void make (int numChannels, int maximumDelay);

    /** Lets the memory go; no line is left. */
    void release();

    /** Silence, and the positions back to the start. */
    void clear() noexcept;

    /** The reads of one frame at a delay in samples, held within 0 ... the maximum. */
    Tap tapAt (float delay) const noexcept
    {
        delay = std::clamp (delay, 0.0f, (float) (ringLength - 1));
        int whole = (int) std::floor (delay);
        float fraction = delay - (float) whole;
        if (whole >= 1) // the interpolation spans the samples on both sides of the delay
        {
            fraction += 1.0f;
            --whole;
        }
        const float d1 = fraction - 1.0f, d2 = fraction - 2.0f, d3 = fraction - 3.0f;
        return { whole, fraction, { -d1 * d2 * d3 / 6.0f, d2 * d3 * 0.5f, -d1 * d3 * 0.5f, d1 * d2 / 6.0f } };
    }

    /** This frame's delayed sample of one line. */
    float read (int channel, const Tap& tap) const noexcept
    {
        const int first = position + tap.offset;
        const float* s = ring (channel) + (first >= ringLength ? first - ringLength : first);
        return s[0] * tap.weights[0] + tap.fraction * (s[1] * tap.weights[1] + s[2] * tap.weights[2] + s[3] * tap.weights[3]);
    }

    /** This frame's new sample of one line, after its read. */
    void write (int channel, float sample) noexcept
    {
        float* r = ring (channel);
        r[position] = sample;
        if (position < guard)
            r[position + ringLength] = sample;
    }

    /** On to the next frame, once every line is read and written. */
    void advance() noexcept { position = position == 0 ? ringLength - 1 : position - 1; }

private:
    static constexpr int guard = 3; // samples repeated past each ring's end

    float* ring (int channel) noexcept { return samples.data() + (size_t) channel * (size_t) (ringLength + guard); }
    const float* ring (int channel) const noexcept { return samples.data() + (size_t) channel * (size_t) (ringLength + guard); }

    std::vector<float> samples; // each line's ring and its guard, one after the other
    int ringLength = 0;
    int position = 0; // where this frame writes; it steps down, so older samples sit at higher indices
};
