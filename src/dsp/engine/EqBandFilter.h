#pragma once

#include "dsp/common/CookbookBiquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>
#include <vector>

/** One second-order EQ band for every channel: one set of coefficients, a transposed direct form II state per channel.
    It runs in double precision, so that narrow bands low in the spectrum keep their shape at high (and oversampled)
    rates, where float coefficients would move them by a tenth of a decibel. */
class EqBandFilter
{
public:
    /** Sizes the band for the channels (at least one), gives it the coefficients and clears its state. Allocates. */
    void prepare (int numChannels, const CookbookBiquad::Raw& coefficients);

    /** New coefficients (b0, b1, b2, a0, a1, a2; divided by a0 here); the states stay. */
    void setCoefficients (const CookbookBiquad::Raw& coefficients) noexcept;

    /** Runs the first numChannels channels of the block (at most the prepared ones) in place. */
    void process (juce::AudioBuffer<float>& block, int numChannels) noexcept;

    /** Runs the block through the bands one after another, with the same result, sample for sample, as each band
        running the whole block in turn. Channels go in pairs, both channels of a band in one pass (two lanes where
        the processor has them), the pair interleaved in short chunks that stay in the cache across the bands. Every
        band must be prepared for numChannels channels. */
    static void processInTurn (std::span<EqBandFilter* const> bands, juce::AudioBuffer<float>& block, int numChannels) noexcept;

    /** Runs one sample through the first channel (the detectors listen to the first channel alone). */
    float processSample (float x) noexcept { return (float) step (states.front(), (double) x); }

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    double step (State& s, double x) const noexcept
    {
        const double y = b0 * x + s.s1;
        s.s1 = b1 * x - a1 * y + s.s2;
        s.s2 = b2 * x - a2 * y;
        return y;
    }

    /** Runs the bands in turn over an interleaved channel pair, several bands in one pass where the processor has the
        lanes for it. */
    static void runBands (std::span<EqBandFilter* const> bands, float* interleavedPair, int numFrames, int firstChannel) noexcept;
    void processFrames (float* interleavedPair, int numFrames, int firstChannel) noexcept;
    void processChannel (float* samples, int numSamples, int channel) noexcept;

    friend struct EqBandLanes; // the same bands, several at a time in wide lanes

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    std::vector<State> states;
};
